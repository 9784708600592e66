#include "FormCommError.h"
#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "GlobalHelp.h"
#include "MDIFormFunctions.h"
#include "MDIFormMain.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<FormCommError> g_loaded;

void SetDisplaying(bool on)
{
    if (MDIFormMain *main = MDIFormMain::Instance())
        main->SetDisplayingCommError(on);
}

} // namespace

FormCommError::FormCommError(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCommError"));
    setAttribute(Qt::WA_DeleteOnClose);
    MDIFormFunctions::RegisterForm(this);
    setWindowTitle(QStringLiteral("Communications Error"));

    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setReadOnly(true);
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setObjectName(QStringLiteral("CommandHelp"));
    m_commandHelp->setToolTip(QStringLiteral("Display Help"));
    m_commandHelp->setAutoDefault(false);
    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    m_commandClose->setObjectName(QStringLiteral("CommandClose"));
    m_commandClose->setToolTip(QStringLiteral("Close window"));
    m_commandClose->setAutoDefault(false);
    connect(m_commandHelp, &QPushButton::clicked, this, [this] { Global::RunGuarded([this] { CommandHelp_Click(); }); });
    connect(m_commandClose, &QPushButton::clicked, this, [this] { Global::RunGuarded([this] { CommandClose_Click(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_commandHelp);
    buttons->addWidget(m_commandClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text1);
    layout->addLayout(buttons);
    resize(420, 220);

    g_loaded = this;
    SetDisplaying(true);
}

FormCommError::~FormCommError()
{
    // However the window goes, the next error is reported again.
    Unload();
}

FormCommError *FormCommError::Loaded() { return g_loaded.data(); }

FormCommError *FormCommError::ShowReport(QWidget *owner, const QString &text)
{
    FormCommError *form = g_loaded ? g_loaded.data() : new FormCommError(owner);
    form->show();
    form->m_text1->setPlainText(text);
    return form;
}

void FormCommError::Unload()
{
    if (g_loaded == this)
        g_loaded = nullptr;
    SetDisplaying(false);
}

void FormCommError::CommandClose_Click()
{
    Unload();
    close();
}

void FormCommError::CommandHelp_Click()
{
    Global::Help().HHDisplayTopicURL(this, QStringLiteral("Communications Error.htm"));
}

void FormCommError::reject() { close(); }

void FormCommError::closeEvent(QCloseEvent *event)
{
    Unload();
    event->accept();
}

void FormCommError::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Global::RunGuarded([this] { CommandHelp_Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

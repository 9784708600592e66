#include "FormReadWritePrompt.h"
#include "Global.h"
#include "HelpKey.h"
#include "Mnemonics.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

FormReadWritePrompt::FormReadWritePrompt(QWidget *parent) : QDialog(parent)
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    // The pictures of the image list, by key.
    // Each choice says what it does, beside its button and in a line below.
    const struct
    {
        const char *key;
        const char *caption;
        const char *withMnemonic;
        QStyle::StandardPixmap picture;
        const char *does;
    } buttons[] = {
        {"Read", "       Read       ", "       &Read       ", QStyle::SP_ArrowDown,
         "Read the controllers' parameters into the program; the program's values are replaced."},
        {"Write", "Write", "&Write", QStyle::SP_ArrowUp, "Write the program's parameters to the controllers."},
        {"Cancel", "Cancel", "&Cancel", QStyle::SP_DialogCancelButton, "Go offline; nothing is read or written."},
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar, 0, Qt::AlignHCenter);
    for (const auto &b : buttons) {
        const QString key = QLatin1String(b.key);
        const QString does = QLatin1String(b.does);
        QAction *action = m_toolbar->addAction(style()->standardIcon(b.picture), QLatin1String(b.caption));
        action->setObjectName(key);
        // The button shows the caption with its mnemonic: Alt and the letter answer.
        action->setIconText(QLatin1String(b.withMnemonic));
        action->setToolTip(does);
        // A toolbar's buttons take no focus of their own; these are the answers.
        QWidget *button = m_toolbar->widgetForAction(action);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setObjectName(QStringLiteral("Button") + key);
        m_buttons.insert(key, action);
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        auto *line = new QLabel(QStringLiteral("<b>%1:</b> %2").arg(key, does.toHtmlEscaped()), this);
        line->setObjectName(QStringLiteral("Label") + key);
        line->setWordWrap(true);
        layout->addWidget(line);
    }
    layout->addStretch();
    // The focus shows in any style.
    setStyleSheet(QStringLiteral("QToolButton:focus { border: 2px solid palette(highlight); border-radius: 3px; }"));
    setWindowTitle(Global::ProgramTitle());
    HelpKey::Install(this, QStringLiteral("html\\Read or Write Parameters.htm"));
    // A window of buttons: the letter alone presses its button.
    Mnemonics::PressOnLetterAlone(this);
    // Each line of text on one or two lines, not a column of words.
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    resize(minimumWidth(), heightForWidth(minimumWidth()));
}

void FormReadWritePrompt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read is the default answer: it has the focus, and Return answers with
    // the button that has it.
    m_toolbar->widgetForAction(m_buttons.value(QStringLiteral("Read")))->setFocus();
}

void FormReadWritePrompt::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QString key = QStringLiteral("Read");
        if (auto *focused = qobject_cast<QToolButton *>(focusWidget()); focused && focused->defaultAction())
            key = focused->defaultAction()->objectName();
        Toolbar1_ButtonClick(key);
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormReadWritePrompt::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Read"))
        OptionSelected = 0;
    else if (key == QLatin1String("Write"))
        OptionSelected = 1;
    else
        OptionSelected = 2;
    accept();
}

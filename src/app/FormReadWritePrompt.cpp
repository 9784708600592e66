#include "FormReadWritePrompt.h"
#include "Global.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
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
        QStyle::StandardPixmap picture;
        const char *does;
    } buttons[] = {
        {"Read", "       Read       ", QStyle::SP_ArrowDown,
         "Read the controllers' parameters into the program; the program's values are replaced."},
        {"Write", "Write", QStyle::SP_ArrowUp, "Write the program's parameters to the controllers."},
        {"Cancel", "Cancel", QStyle::SP_DialogCancelButton, "Go offline; nothing is read or written."},
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar, 0, Qt::AlignHCenter);
    for (const auto &b : buttons) {
        const QString key = QLatin1String(b.key);
        const QString does = QLatin1String(b.does);
        QAction *action = m_toolbar->addAction(style()->standardIcon(b.picture), QLatin1String(b.caption));
        action->setObjectName(key);
        action->setToolTip(does);
        m_buttons.insert(key, action);
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        auto *line = new QLabel(QStringLiteral("<b>%1:</b> %2").arg(key, does.toHtmlEscaped()), this);
        line->setObjectName(QStringLiteral("Label") + key);
        line->setWordWrap(true);
        layout->addWidget(line);
    }
    layout->addStretch();
    setWindowTitle(Global::ProgramTitle());
    // Each line of text on one or two lines, not a column of words.
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    resize(minimumWidth(), heightForWidth(minimumWidth()));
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

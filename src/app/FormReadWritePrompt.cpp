#include "FormReadWritePrompt.h"
#include "Global.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

FormReadWritePrompt::FormReadWritePrompt(QWidget *parent) : QDialog(parent)
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    // The pictures of the image list, by key.
    const struct
    {
        const char *key;
        const char *caption;
        QStyle::StandardPixmap picture;
    } buttons[] = {
        {"Read", "       Read       ", QStyle::SP_ArrowDown},
        {"Write", "Write", QStyle::SP_ArrowUp},
        {"Cancel", "Cancel", QStyle::SP_DialogCancelButton},
    };
    for (const auto &b : buttons) {
        const QString key = QLatin1String(b.key);
        QAction *action = m_toolbar->addAction(style()->standardIcon(b.picture), QLatin1String(b.caption));
        action->setObjectName(key);
        m_buttons.insert(key, action);
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    setWindowTitle(Global::ProgramTitle());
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

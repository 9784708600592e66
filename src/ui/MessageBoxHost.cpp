#include "MessageBoxHost.h"
#include "Global.h"
#include "PathFunctions.h"
#include "WindowFit.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

static QMessageBox::StandardButton standardButton(int answer)
{
    switch (answer) {
    case MessageStyle::Ok:
        return QMessageBox::Ok;
    case MessageStyle::Cancel:
        return QMessageBox::Cancel;
    case MessageStyle::Abort:
        return QMessageBox::Abort;
    case MessageStyle::Retry:
        return QMessageBox::Retry;
    case MessageStyle::Ignore:
        return QMessageBox::Ignore;
    case MessageStyle::Yes:
        return QMessageBox::Yes;
    case MessageStyle::No:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

static QMessageBox::Icon boxIcon(int icon)
{
    switch (icon) {
    case MessageStyle::Critical:
        return QMessageBox::Critical;
    case MessageStyle::Question:
        return QMessageBox::Question;
    case MessageStyle::Exclamation:
        return QMessageBox::Warning;
    case MessageStyle::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int MessageBoxHost::ShowMessage(const QString &text, int style, const QString &caption)
{
    const MessageStyle s = MessageStyle::FromStyle(style);
    // Above the window that asked: an open modal window (a dialog, the builder)
    // owns the box, else the main window.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = m_owner ? m_owner : QApplication::activeWindow();
    QMessageBox box(owner);
    box.setIcon(boxIcon(s.icon));
    box.setText(PathFunctions::ShownWhole(text));
    box.setWindowTitle(Global::MessageTitle(caption));
    // A short text makes a narrow box; its title bar would cut the caption.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(WindowFit::CaptionWidth(&box), 0, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    const QList<int> answers = s.Answers();
    for (int a : answers)
        box.addButton(standardButton(a));
    box.setDefaultButton(standardButton(s.DefaultAnswer()));
    box.setEscapeButton(box.button(standardButton(s.EscapeAnswer())));
    // A path is shown on one line (PathFunctions::ShownWhole); text copied
    // or selected in the box holds the path itself.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        const auto withoutJoiners = [clipboard](QClipboard::Mode mode) {
            const QString copied = clipboard->text(mode);
            if (const QString path = PathFunctions::Breakable(copied); path != copied)
                clipboard->setText(path, mode);
        };
        QObject::connect(clipboard, &QClipboard::dataChanged, &box,
                         [withoutJoiners] { withoutJoiners(QClipboard::Clipboard); });
        QObject::connect(clipboard, &QClipboard::selectionChanged, &box,
                         [withoutJoiners] { withoutJoiners(QClipboard::Selection); });
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (int a : answers)
        if (clicked && clicked == box.button(standardButton(a)))
            return a;
    return s.EscapeAnswer();
}

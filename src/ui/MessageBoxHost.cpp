#include "MessageBoxHost.h"
#include "Global.h"
#include "PathFunctions.h"
#include "WindowFit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

// The widest line the box's text may have: the box as wide as Qt lets a
// message box be on its screen, and never so wide that its frame leaves the
// screen, less what stands beside the text (the margins, the icon).
static int widestLine(QMessageBox &box, QLabel *label, const QWidget *owner)
{
    QScreen *screen = owner ? owner->screen() : box.screen();
    if (!screen)
        return 0;
    const QRect available = screen->availableGeometry();
    // QMessageBox's own limit: the whole screen up to 1024 wide, else 480
    // less than the screen and at most 1000.
    int widest = available.width() <= 1024 ? available.width() : qMin(available.width() - 480, 1000);
    const QMargins frame = WindowFit::FrameMargins(owner ? owner->window() : &box);
    widest = qMin(widest, available.width() - frame.left() - frame.right());
    // The rest of the box, measured beside a label wider than any screen.
    box.ensurePolished();
    constexpr int Probe = 100000;
    label->setMinimumWidth(Probe);
    box.layout()->invalidate();
    const int beside = box.layout()->totalMinimumSize().width() - Probe;
    label->setMinimumWidth(0);
    box.layout()->invalidate();
    return widest - beside;
}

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
    box.setWindowTitle(Global::MessageTitle(caption));
    // A short text makes a narrow box; its title bar would cut the caption.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(WindowFit::CaptionWidth(&box), 0, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    const QList<int> answers = s.Answers();
    for (int a : answers)
        box.addButton(standardButton(a));
    // A path stays on one line where it fits the box's widest line; a longer
    // one breaks only where PathFunctions::ShownWhole lets it, in a box made
    // as wide as it may be.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const int widest = label ? widestLine(box, label, owner) : 0;
    if (widest > 0) {
        const QFontMetricsF metrics(label->font());
        const QString shown = PathFunctions::ShownWhole(
            text, widest, [&metrics](const QString &piece) { return metrics.horizontalAdvance(piece); });
        box.setText(shown);
        if (shown.contains(PathFunctions::BreakMark))
            label->setMinimumWidth(widest);
    } else {
        box.setText(PathFunctions::ShownWhole(text));
    }
    box.setDefaultButton(standardButton(s.DefaultAnswer()));
    box.setEscapeButton(box.button(standardButton(s.EscapeAnswer())));
    // A path is shown joined (PathFunctions::ShownWhole); text copied or
    // selected in the box holds the path itself.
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

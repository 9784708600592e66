/*
 * The help key and help topics go through HelpKey and the current dialog host's help.
 * Select-on-focus is an event filter parented to its box. Colour references are packed and
 * unpacked byte by byte.
 */
#include "DialogSupport.h"
#include "ClassMyHtmlHelp.h"
#include "DialogHost.h"
#include "HelpKey.h"
#include "TextBoxFunctions.h"

#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace DialogSupport {

namespace {

class SelectAllFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The text is selected at once and again after pending events; with the box as the timer's
        // context, the second call is dropped if the box is gone.
        if (event->type() == QEvent::FocusIn) {
            // A mouse click places the cursor after the focus arrives; select afterwards.
            QPointer<QLineEdit> box = qobject_cast<QLineEdit *>(watched);
            QTimer::singleShot(0, box, [box] { TextBoxFunctions::SelectAllText(box); });
            TextBoxFunctions::SelectAllText(box);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallHelpKey(QWidget *window, std::function<void()> show) { HelpKey::Install(window, std::move(show)); }

void ShowHelpTopic(QWidget *window, const QString &topic) { Global::Dialogs().Help().HHDisplayTopicURL(window, topic); }

void SelectAllOnFocus(QLineEdit *box) { box->installEventFilter(new SelectAllFilter(box)); }

QColor ColorFromRef(qint32 ref)
{
    // For example, 0x123456 gives red 0x56, green 0x34 and blue 0x12; the top byte is ignored.
    const quint32 v = quint32(ref);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 RefFromColor(const QColor &color)
{
    return qint32(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}

} // namespace DialogSupport

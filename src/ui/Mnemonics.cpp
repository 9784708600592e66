/*
 * Finds the controls of a window that answer to Alt and a letter, and can press them. Claims walks
 * every descendant widget, keeps those InWindow accepts, and records a Claim for each button,
 * buddied label, group box, tab or menu whose text underlines a letter. Claimed and LetterAlone
 * rebuild that list on every call, so controls made or renamed later count. PressOnLetterAlone
 * gives the window a LetterAlone filter that it owns; the filter turns a bare letter or digit into
 * the Alt combination and clicks the button that claims it.
 */
#include "Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QTabBar>
#include <QTextDocument>

namespace Mnemonics {

namespace {

// True when `w` belongs to `window` itself, not to a window inside it.
bool InWindow(const QWidget *w, const QWidget *window)
{
    // Walking up from w to the window, a separate window or an MDI area above w means w belongs to
    // a window of its own.
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (p->isWindow() || (p != w && qobject_cast<const QMdiArea *>(p)))
            return false;
    // isVisibleTo judges visibility as if the window were shown, so the list is right before the
    // window opens.
    return w->isVisibleTo(window) && w->isEnabled();
}

// Presses the window's button underlining the letter pressed alone.
class LetterAlone : public QObject
{
public:
    explicit LetterAlone(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Shift is allowed, so Shift+S counts as S.
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        const int code = key->key();
        // Only letters and digits; Space, Enter and others keep their usual meaning.
        if (!((code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9)))
            return false;
        // Only where no control takes typed text.
        if (!qobject_cast<QAbstractButton *>(m_window->focusWidget()))
            return false;
        // For example, pressing S makes Alt+S, which equals Of("&Save").
        const QKeySequence keys(QKeyCombination(Qt::AltModifier, Qt::Key(code)));
        for (const Claim &c : Claims(m_window)) {
            auto *button = qobject_cast<QAbstractButton *>(c.owner);
            // Only buttons are pressed: a label, tab or menu with the same letter is passed over,
            // and the first matching button in Claims order wins.
            if (button && Of(c.text) == keys) {
                button->setFocus(Qt::ShortcutFocusReason);
                button->click();
                // Returning true consumes the key, so the focused button does not also receive it.
                return true;
            }
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

// For text with no underlined letter the sequence is empty, which is how add below drops it.
QKeySequence Of(const QString &text) { return QKeySequence::mnemonic(text); }

QList<Claim> Claims(const QWidget *window)
{
    QList<Claim> out;
    const auto add = [&](QWidget *owner, const QString &text, int tab = -1) {
        if (!Of(text).isEmpty())
            out.append(Claim{owner, text, tab});
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!InWindow(w, window))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(button, button->text());
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy()
                 && !(label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))))
            add(label, label->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            add(group, group->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                    add(tabs, tabs->tabText(i), i);
        } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (QAction *menu : bar->actions())
                if (menu->isVisible() && menu->isEnabled() && !menu->isSeparator())
                    add(bar, menu->text());
        }
    }
    return out;
}

// Rebuilds the whole list on each call.
bool Claimed(const QWidget *window, const QKeySequence &keys)
{
    for (const Claim &c : Claims(window))
        if (Of(c.text) == keys)
            return true;
    return false;
}

void PressOnLetterAlone(QWidget *window) { window->installEventFilter(new LetterAlone(window)); }

} // namespace Mnemonics

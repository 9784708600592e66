#include "Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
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
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (p->isWindow() || (p != w && qobject_cast<const QMdiArea *>(p)))
            return false;
    return w->isVisibleTo(window) && w->isEnabled();
}

} // namespace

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

bool Claimed(const QWidget *window, const QKeySequence &keys)
{
    for (const Claim &c : Claims(window))
        if (Of(c.text) == keys)
            return true;
    return false;
}

} // namespace Mnemonics

#pragma once
// Follows a link of the help window's page with a click delivered through the
// window system, as a click that a modal window may block.

#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QWindow>

namespace HelpLinks {

// Clicks the first link whose address is href, where the page shows it;
// false when the page has no such link.
inline bool ClickLink(QTextBrowser *browser, const QString &href)
{
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser->document());
            cursor.setPosition(f.position() + f.length() / 2);
            browser->setTextCursor(cursor);
            browser->ensureCursorVisible();
            const QPoint at = browser->cursorRect(cursor).center() + QPoint(1, 0);
            QWidget *window = browser->window();
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, browser->viewport()->mapTo(window, at));
            return true;
        }
    return false;
}

} // namespace HelpLinks

/*
 * Checks whether a window's texts can be read whole, recomputing every geometry from the style and
 * font metrics at each call. Problems first waits until the window is measurable. It then checks
 * the caption against the title bar the style lays out, and an MDI child against its frame. It
 * gathers the visible descendants with Collect, and asks FitProblem whether each widget's text
 * fits that widget and Clipper whether an ancestor cuts it off. Last it clips each text rectangle
 * to the scroll viewports above it and reports every pair that overlaps by more than Slack, except
 * a widget and its own container.
 */
#include "TextFit.h"
#include "Measurable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionTitleBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QtMath>

namespace TextFit {
namespace {

// A pixel of slack: rounding of font metrics against integer geometry.
constexpr int Slack = 1;

QString Describe(const QWidget *w)
{
    // The class name, then the object name when there is one, such as "QPushButton ok".
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char(' ') + w->objectName();
    return name;
}

QString ShownText(const QWidget *w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (auto *box = qobject_cast<const QGroupBox *>(w))
        text = box->title();
    // Newlines become spaces, so each problem stays on one line. A text over 60 characters keeps
    // its first 57 plus "...", which makes 60 again.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

bool IsRichLabel(const QLabel *label)
{
    // AutoText counts as rich only when Qt's markup heuristic says so, which is the same test
    // QLabel applies.
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Where a label lays out its text, as QLabel itself does: the contents
// rectangle less the margin and the indent on the aligned side.
QRect LabelArea(const QLabel *label)
{
    QRect r = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int indent = label->indent();
    // A negative indent means the default: with a frame it is half the width of an "x" (an "x" 7
    // pixels wide gives 3); without a frame there is no indent.
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        // The visual alignment turns leading and trailing into left and right for the layout
        // direction, so a right-to-left label is indented from the edge it is aligned to.
        const Qt::Alignment a = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + indent);
        if (a & Qt::AlignRight)
            r.setRight(r.right() - indent);
        if (a & Qt::AlignTop)
            r.setTop(r.top() + indent);
        if (a & Qt::AlignBottom)
            r.setBottom(r.bottom() - indent);
    }
    return r;
}

// The rectangle the label's text needs, placed in `area` by its alignment.
QRect LabelTextRect(const QLabel *label, const QRect &area)
{
    if (IsRichLabel(label)) {
        // Rich text is laid out in a document with the label's font and no margin. A wrapped label
        // uses the area's width and takes the widest line it laid out; an unwrapped label takes
        // the document's own width. Sizes are rounded up, then placed in the area by the label's
        // alignment.
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        if (label->wordWrap())
            doc.setTextWidth(area.width());
        const QSize need(qCeil(label->wordWrap() ? doc.idealWidth() : doc.size().width()), qCeil(doc.size().height()));
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), need, area);
    }
    // Plain text is measured with the label's alignment, plus word wrap when set, and plus
    // mnemonic handling only when the label has a buddy.
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    if (label->buddy())
        flags |= Qt::TextShowMnemonic;
    return label->fontMetrics().boundingRect(area, flags, label->text());
}

QRect ButtonContents(const QAbstractButton *button)
{
    // The option is filled as the button would fill it: text, icon, flat and default features.
    // This way the style returns the same contents rectangle it paints into. The check box and
    // radio button kinds have contents elements of their own.
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button)) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        element = QStyle::SE_RadioButtonContents;
    } else if (auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (push->autoDefault() || push->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QRect r = button->style()->subElementRect(element, &opt, button);
    // A style that gives no valid rectangle for the element falls back to the whole button.
    return r.isValid() ? r : button->rect();
}

// The size a button's text (with its icon beside it) takes.
QSize ButtonTextSize(const QAbstractButton *button)
{
    // The size leaves out mnemonic ampersands. A push button with an icon adds the icon's width
    // plus 4 pixels, so a 16-pixel icon adds 20.
    QSize need = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    if (!button->icon().isNull() && qobject_cast<const QPushButton *>(button))
        need.rwidth() += button->iconSize().width() + 4;
    return need;
}

QRect GroupTitleRect(const QGroupBox *box)
{
    // The style places the title from this option. A checkable box's title is its label joined
    // with its check box, so the check box has to fit too.
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    if (box->isCheckable())
        r = r.united(box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, box));
    return r;
}

bool HasText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty();
    // Tool bar buttons show their icons; their texts are tool tips.
    if (qobject_cast<const QToolButton *>(w))
        return false;
    // This runs after the QToolButton test, because a tool button is also a QAbstractButton and
    // would otherwise count by its text.
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return !button->text().isEmpty();
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return !box->title().isEmpty();
    // Text boxes and every other widget have no text of their own here; TextRect treats text boxes
    // through IsTextBox.
    return false;
}

// Boxes and lists show text too: another text may not lie on them.
bool IsTextBox(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

// Text of `need` in `area`: a line whose descenders are clipped can still be read.
QString CutProblem(const QSize &need, const QRect &area, const QFontMetrics &fm)
{
    // The width may exceed the area by Slack, and the height by the font's descent plus Slack.
    // With a descent of 3, a 16-pixel line fits a 12-pixel area (16 <= 12+3+1) but not an 11-pixel
    // one.
    if (need.width() <= area.width() + Slack && need.height() <= area.height() + fm.descent() + Slack)
        return {};
    return QStringLiteral("cut: needs %1x%2, has %3x%4")
        .arg(need.width())
        .arg(need.height())
        .arg(area.width())
        .arg(area.height());
}

// Why the widget's own text does not fit it; empty when it does.
QString FitProblem(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        const QRect area = LabelArea(label);
        return CutProblem(LabelTextRect(label, area).size(), area, label->fontMetrics());
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return CutProblem(ButtonTextSize(button), ButtonContents(button), button->fontMetrics());
    if (auto *box = qobject_cast<const QGroupBox *>(w)) {
        const QRect title = GroupTitleRect(box);
        // A group box is judged only by whether its title reaches past either side; its height is
        // not checked.
        if (title.left() < -Slack || title.right() > box->width() - 1 + Slack)
            return QStringLiteral("title cut: needs %1, has %2").arg(title.width()).arg(box->width());
        return {};
    }
    return {};
}

bool IsScrolledViewport(const QWidget *w)
{
    // A scroll area's viewport may hold content larger than itself, so the callers stop clipping
    // tests at it.
    auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    return area && area->viewport() == w;
}

// The first ancestor (up to the window) that cuts off part of `r`, a
// rectangle in w's coordinates; a scrolled area cuts nothing.
const QWidget *Clipper(const QWidget *w, QRect r, const QWidget *root)
{
    // The walk moves r into each parent's coordinates and tests it against that parent's rectangle
    // widened by Slack on every side. It ends with no clipper at root, at a widget without a
    // parent, or just below a scroll viewport.
    const QWidget *child = w;
    while (child != root) {
        const QWidget *parent = child->parentWidget();
        if (!parent || IsScrolledViewport(parent))
            return nullptr;
        r.translate(child->pos());
        if (!parent->rect().adjusted(-Slack, -Slack, Slack, Slack).contains(r))
            return parent;
        child = parent;
    }
    return nullptr;
}

void Collect(const QWidget *w, const QWidget *root, QList<const QWidget *> &out)
{
    for (QObject *o : w->children()) {
        auto *child = qobject_cast<const QWidget *>(o);
        // Separate windows such as dialogs and popups are left out, and so are widgets hidden
        // relative to root. The list is built parents first.
        if (!child || child->isWindow() || !child->isVisibleTo(root))
            continue;
        // Moved wholly out of its container (a frame put out of sight), it cannot be seen.
        if (!IsScrolledViewport(w) && !w->rect().intersects(child->geometry()))
            continue;
        out.append(child);
        // An MDI area is listed itself, but its child windows are not searched.
        if (!qobject_cast<const QMdiArea *>(child))
            Collect(child, root, out);
    }
}

bool IsAncestor(const QWidget *a, const QWidget *b)
{
    // The search starts at b's parent, so a widget is never its own ancestor.
    for (const QWidget *p = b->parentWidget(); p; p = p->parentWidget())
        if (p == a)
            return true;
    return false;
}

// Why the window's caption does not show whole in its title bar, as the
// style lays a title bar out for the window's flags (a child window's frame,
// else the frame a window manager would draw at the window's width).
QString CaptionProblem(const QWidget *window)
{
    // A widget inside an MDI child window is measured against that frame's title bar. Any other
    // widget that is not a window has no caption here.
    const QWidget *frame = window;
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(window->parentWidget()))
        frame = sub;
    else if (!window->isWindow())
        return {};
    if (window->windowTitle().isEmpty())
        return {};
    QStyleOptionTitleBar opt;
    opt.initFrom(frame);
    opt.text = window->windowTitle();
    opt.titleBarFlags = frame->windowFlags();
    opt.titleBarState = int(frame->windowState());
    opt.subControls = QStyle::SC_All;
    // The title bar is laid out at the frame's full width and the style's height, and the label
    // gets what the buttons leave.
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, frame);
    opt.rect = QRect(0, 0, frame->width(), height);
    const QRect label = frame->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, frame);
    // The caption is measured in the application's MDI title bar font for both MDI frames and
    // top-level windows.
    const int needs = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(opt.text);
    if (needs > label.width() + Slack)
        return QStringLiteral("caption \"%1\" cut: needs %2, has %3").arg(opt.text).arg(needs).arg(label.width());
    return {};
}

} // namespace

QRect TextRect(const QWidget *w)
{
    if (!HasText(w))
        return IsTextBox(w) ? w->rect() : QRect();
    if (auto *label = qobject_cast<const QLabel *>(w))
        return LabelTextRect(label, LabelArea(label)).intersected(label->rect());
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return GroupTitleRect(box);
    return w->rect();
}

QStringList Problems(const QWidget *window)
{
    // A window that never settles gives this one problem, and nothing is measured in sizes that
    // still change.
    if (const QString unsettled = Measurable::Wait(window); !unsettled.isEmpty())
        return {QStringLiteral("cannot be measured: ") + unsettled};
    QStringList problems;
    if (const QString caption = CaptionProblem(window); !caption.isEmpty())
        problems.append(caption);
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(window->parentWidget())) {
        // A frame smaller than its window scrolls it with scroll bars of its own; without one it cuts it.
        bool across = false;
        bool down = false;
        // Only visible scroll bars that are direct children of the frame count. A window that
        // reaches past the contents only in a direction that has a scroll bar is not cut.
        for (const QScrollBar *bar : sub->findChildren<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly))
            if (bar->isVisible())
                (bar->orientation() == Qt::Horizontal ? across : down) = true;
        const QRect inside = sub->contentsRect();
        // The window's parent is the frame, so its geometry is in the same coordinates as the
        // frame's contents rectangle.
        const QRect placed = window->geometry();
        const bool cutAcross = placed.left() < inside.left() || placed.right() > inside.right();
        const bool cutDown = placed.top() < inside.top() || placed.bottom() > inside.bottom();
        if ((cutAcross && !across) || (cutDown && !down))
            problems.append(QStringLiteral("the child window's frame cuts it: %1x%2 in %3x%4")
                                .arg(window->width())
                                .arg(window->height())
                                .arg(sub->contentsRect().width())
                                .arg(sub->contentsRect().height()));
    }
    QList<const QWidget *> widgets;
    Collect(window, window, widgets);

    struct Item
    {
        const QWidget *w;
        QRect inWindow;
    };
    QList<Item> items;
    for (const QWidget *w : widgets) {
        const QRect own = TextRect(w);
        // A null rectangle means the widget has neither text nor a text box, so it takes no part.
        if (own.isNull())
            continue;
        const QString what = Describe(w) + QStringLiteral(" \"") + ShownText(w) + QStringLiteral("\": ");
        if (HasText(w)) {
            // Clipping is looked for only when the text fits, so one widget gives at most one of
            // these two problems. A text box without text only joins the overlap test.
            const QString fit = FitProblem(w);
            if (!fit.isEmpty())
                problems.append(what + fit);
            else if (const QWidget *clipper = Clipper(w, own, window))
                problems.append(what + QStringLiteral("runs outside ") + Describe(clipper));
        }
        // What a scroll area's view shows of it: the rest scrolls into view in its place.
        QRect shown(w->mapTo(window, own.topLeft()), own.size());
        // Each scroll viewport between the widget and the window cuts the rectangle down, so two
        // widgets overlap only where both show at once.
        for (const QWidget *up = w->parentWidget(); up && up != window; up = up->parentWidget())
            if (const auto *scroll = qobject_cast<const QAbstractScrollArea *>(up->parentWidget());
                scroll && scroll->viewport() == up)
                shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
        // A label with no room to draw, or a widget scrolled wholly out of sight, joins no pair.
        if (!own.isEmpty() && !shown.isEmpty())
            items.append({w, shown});
    }

    // Each unordered pair is tested once: 20 items give 190 tests. For a group box this uses only
    // its title rectangle, so a child inside the box is tested against the title alone.
    for (int i = 0; i < items.size(); ++i) {
        for (int j = i + 1; j < items.size(); ++j) {
            const Item &a = items.at(i);
            const Item &b = items.at(j);
            // A widget lies on its container by design; a group box's title
            // is the only part of it that a child may not cover.
            if ((IsAncestor(a.w, b.w) && !qobject_cast<const QGroupBox *>(a.w))
                || (IsAncestor(b.w, a.w) && !qobject_cast<const QGroupBox *>(b.w)))
                continue;
            // Overlap has to exceed Slack both across and down; a one-pixel shared strip from
            // rounding is not reported.
            const QRect common = a.inWindow.intersected(b.inWindow);
            if (common.width() > Slack && common.height() > Slack)
                problems.append(QStringLiteral("overlap: %1 \"%2\" and %3 \"%4\"")
                                    .arg(Describe(a.w), ShownText(a.w), Describe(b.w), ShownText(b.w)));
        }
    }
    return problems;
}

QStringList Problems(const QList<QWidget *> &windows)
{
    QStringList all;
    for (const QWidget *window : windows)
        for (const QString &p : Problems(window))
            all.append(window->windowTitle() + QStringLiteral(": ") + p);
    return all;
}

} // namespace TextFit

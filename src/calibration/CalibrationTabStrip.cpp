/*
 * Draws and runs a wrapping tab strip whose tabs are numbered from 1. Captions and icon indices
 * sit in parallel lists, and m_rects holds each tab's rectangle from the last layout. Layout runs
 * after each added tab, each resize and each change of the rows' height limit. It flows the tabs
 * into rows in the bold caption font, shrinking the point size while the rows are too tall.
 * paintEvent draws a frame below the rows and then each tab, and a left click is mapped by TabAt
 * to SelectTab, which emits TabSelected.
 */
#include "CalibrationTabStrip.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// A tab's width is PadX + IconSize + Gap + the caption's advance + PadX, so 27 pixels plus the
// caption, and every row is RowHeight tall.
constexpr int IconSize = 16;
constexpr int PadX = 4;
constexpr int Gap = 3;
constexpr int RowHeight = 20;
// Layout starts at DesignPointSize and steps down by 0.5, never below SmallestPointSize: from 8 to
// 5.5 that is at most five steps.
constexpr qreal DesignPointSize = 8;
constexpr qreal SmallestPointSize = 5.5;

// Measuring and drawing both use this text, so the laid-out width matches what is drawn.
QString Shown(QString caption)
{
    caption.replace(QLatin1String("&&"), QLatin1String("&"));
    return caption;
}
} // namespace

CalibrationTabStrip::CalibrationTabStrip(QWidget *parent) : QWidget(parent)
{
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFocusPolicy(Qt::TabFocus);
}

int CalibrationTabStrip::AddTab(const QString &caption)
{
    m_captions.append(caption);
    m_icons.append(0);
    Layout();
    update();
    // The number returned is the new count, so the first tab is 1 and 0 names no tab.
    return int(m_captions.size());
}

QString CalibrationTabStrip::TabCaption(int tab) const
{
    return tab >= 1 && tab <= TabCount() ? m_captions[tab - 1] : QString();
}

void CalibrationTabStrip::SetImageList(const QVector<QPixmap> &pictures)
{
    m_pictures = pictures;
    update();
}

int CalibrationTabStrip::TabIcon(int tab) const { return tab >= 1 && tab <= TabCount() ? m_icons[tab - 1] : -1; }

void CalibrationTabStrip::SetTabIcon(int tab, int icon)
{
    if (tab < 1 || tab > TabCount() || m_icons[tab - 1] == icon)
        return;
    m_icons[tab - 1] = icon;
    update(TabRect(tab));
}

void CalibrationTabStrip::SelectTab(int tab)
{
    if (tab < 1 || tab > TabCount())
        return;
    m_selected = tab;
    update();
    emit TabSelected(tab);
}

void CalibrationTabStrip::SetStripSize(int width, int height)
{
    resize(width, height);
    Layout();
}

QRect CalibrationTabStrip::TabRect(int tab) const
{
    return tab >= 1 && tab <= m_rects.size() ? m_rects[tab - 1] : QRect();
}

int CalibrationTabStrip::TabAt(const QPoint &pos) const
{
    for (int i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(pos))
            return i + 1;
    return 0;
}

int CalibrationTabStrip::TabRowsHeight() const
{
    // QRect::bottom() is top + height - 1, hence the + 1; two rows give 40.
    int bottom = 0;
    for (const QRect &r : m_rects)
        bottom = std::max(bottom, r.bottom() + 1);
    return bottom;
}

QFont CalibrationTabStrip::CaptionFont(bool selected) const
{
    QFont f = font();
    f.setPointSizeF(m_pointSize);
    f.setBold(selected);
    return f;
}

void CalibrationTabStrip::SetMaxRowsHeight(int height)
{
    m_maxRowsHeight = height;
    Layout();
    update();
}

void CalibrationTabStrip::Layout()
{
    // The design's font while the rows fit; smaller ones where they do not.
    m_pointSize = DesignPointSize;
    // Each test lays the tabs out again, so m_rects keeps the layout of the last font tried. A
    // limit of 0 means no limit. The bold font is measured because the selected caption is drawn
    // bold.
    while (LayoutIn(CaptionFont(true)) > m_maxRowsHeight && m_maxRowsHeight > 0 && m_pointSize > SmallestPointSize)
        m_pointSize -= 0.5;
}

int CalibrationTabStrip::LayoutIn(const QFont &font)
{
    // Tabs flow left to right and wrap; each row then spreads to the full width.
    const QFontMetrics fm(font);
    const int width = std::max(this->width(), 1);
    m_rects.clear();
    QVector<QVector<int>> rows(1);
    QVector<int> widths;
    int x = 0;
    for (int i = 0; i < m_captions.size(); ++i) {
        const int w = PadX + IconSize + Gap + fm.horizontalAdvance(Shown(m_captions[i])) + PadX;
        widths.append(w);
        // A tab wider than the strip still starts a row of its own, because x is 0 there, and its
        // rectangle is clipped to the width below.
        if (x > 0 && x + w > width) {
            rows.append(QVector<int>());
            x = 0;
        }
        rows.last().append(i);
        x += w;
    }
    m_rects.resize(m_captions.size());
    for (int r = 0; r < rows.size(); ++r) {
        int used = 0;
        for (int i : rows[r])
            used += widths[i];
        // Spare width is shared equally. E.g. with width 200 and tabs of 90, 90 and 60, the third
        // tab wraps. Row 0 gets (200 - 180) / 2 = 10 extra, giving rectangles 100 wide at 0 and
        // 100. Row 1's tab is 200 wide, and the function returns 40.
        const int extra = rows[r].isEmpty() ? 0 : std::max(0, width - used) / int(rows[r].size());
        int left = 0;
        for (int i : rows[r]) {
            const int w = widths[i] + extra;
            m_rects[i] = QRect(left, r * RowHeight, std::min(w, width - left), RowHeight);
            left += w;
        }
    }
    return int(rows.size()) * RowHeight;
}

void CalibrationTabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CalibrationTabStrip::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    const QPalette pal = palette();
    const int top = TabRowsHeight();
    g.setPen(pal.color(QPalette::Mid));
    g.drawRect(QRect(0, top, width() - 1, height() - top - 1));
    for (int t = 1; t <= TabCount(); ++t) {
        // The one-pixel trim leaves a gap between neighbours; the outline is one pixel shorter
        // because drawRect paints one pixel past the rectangle's size.
        const QRect r = TabRect(t).adjusted(0, 0, -1, 0);
        const bool selected = t == m_selected;
        g.fillRect(r, selected ? pal.color(QPalette::Window).lighter(110) : pal.color(QPalette::Button));
        g.setPen(pal.color(QPalette::Mid));
        g.drawRect(r.adjusted(0, 0, 0, -1));
        const int icon = m_icons[t - 1];
        if (icon >= 0 && icon < m_pictures.size())
            g.drawPixmap(r.left() + PadX, r.top() + (r.height() - IconSize) / 2, m_pictures[icon]);
        g.setPen(pal.color(QPalette::ButtonText));
        g.setFont(CaptionFont(selected));
        g.drawText(r.adjusted(PadX + IconSize + Gap, 0, -PadX / 2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   Shown(m_captions[t - 1]));
    }
}

QVariant CalibrationTabStrip::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        const QRect tab = TabRect(m_selected);
        // With no tab selected (0), TabRect gives an invalid rectangle and the whole rows area is
        // reported instead.
        return tab.isValid() ? tab : QRect(0, 0, width(), TabRowsHeight());
    }
    return QWidget::inputMethodQuery(query);
}

void CalibrationTabStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int tab = TabAt(event->position().toPoint());
    if (tab > 0)
        SelectTab(tab);
}

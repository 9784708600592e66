#pragma once
// The assistants' tab strip: one tab per step, numbered from 1 in the order
// added, each with a picture (StepIcons); tabs wrap into further rows when
// they do not fit in one. Selecting a tab, by a click or by the program,
// raises TabSelected with its number.

#include <QPixmap>
#include <QStringList>
#include <QVector>
#include <QWidget>

class CalibrationTabStrip : public QWidget
{
    Q_OBJECT
public:
    explicit CalibrationTabStrip(QWidget *parent = nullptr);

    // Adds a tab; returns its number. "&&" in a caption shows one "&".
    int AddTab(const QString &caption);
    int TabCount() const { return int(m_captions.size()); }
    QString TabCaption(int tab) const;
    // The picture list; a tab's icon is an index into it.
    void SetImageList(const QVector<QPixmap> &pictures);
    int TabIcon(int tab) const;
    void SetTabIcon(int tab, int icon);
    // 0 before any tab is selected.
    int SelectedTab() const { return m_selected; }
    // Selects tab n and raises TabSelected(n), also when n is selected already.
    void SelectTab(int tab);
    // The strip's width and height in pixels.
    void SetStripSize(int width, int height);
    // The bottom edge of the tab rows, below which the pages stand.
    int TabRowsHeight() const;
    // The rows must end above this height: the captions' font shrinks until they do.
    void SetMaxRowsHeight(int height);
    // Where tab n is drawn.
    QRect TabRect(int tab) const;
    int TabAt(const QPoint &pos) const;

    // Where the strip shows its focus: the selected tab (a scroll area
    // bringing the strip into view shows that, not the pages below the rows).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void TabSelected(int tab);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    // Lays the tabs out in the font given; returns the rows' height.
    int LayoutIn(const QFont &font);
    QFont CaptionFont(bool selected) const;

    QStringList m_captions;
    QVector<int> m_icons;
    QVector<QPixmap> m_pictures;
    QVector<QRect> m_rects;
    int m_selected = 0;
    int m_maxRowsHeight = 0;
    qreal m_pointSize = 8;
};

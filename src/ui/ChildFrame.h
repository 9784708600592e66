#pragma once
// The frame of every child window in the main window's area. The window fills
// its frame as usual; a frame smaller than the window needs (a small screen,
// tiled windows, a frame the user made smaller) keeps its title bar and its
// buttons where the frame is and scrolls the window inside, below the title
// bar, so every part of the window can be reached without scrolling the area.

#include <QMdiSubWindow>

class QScrollBar;

class ChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    // A frame around `form`: with the flags given, or without flags the
    // area's usual one (resizable, every button).
    explicit ChildFrame(QWidget *form, Qt::WindowFlags flags = {});

    // The window as large as it asks to be, in its frame.
    QSize sizeHint() const override;
    // The title bar and borders around a small view of the window: smaller
    // than the window needs, the frame scrolls it.
    QSize minimumSizeHint() const override;

    // The frame's scroll bar of one direction, shown while the window is
    // larger than the frame that way.
    QScrollBar *ScrollBar(Qt::Orientation orientation) const;
    // The part of the window in view, in the window's coordinates.
    QRect ShownPart() const;
    // Scrolls the window so that `part` (in the window's coordinates) comes
    // into view, its top left first where it is larger than the view.
    void ShowPart(const QRect &part);
    // What the frame adds to the window's size: title bar and borders.
    QSize Decoration() const;
    // The least size at which the frame shows its window without scrolling.
    QSize Unscrolled() const;

    // The frame of a child window, else nullptr.
    static ChildFrame *Of(const QWidget *form);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Gives the window its size and place in the frame, with the scroll bars it then needs.
    void Place();
    void PlaceLater();
    void FollowFocus(QWidget *now);

    QScrollBar *m_across;
    QScrollBar *m_down;
    QSize m_decoration; // as last seen
    bool m_placing = false;
    bool m_placeQueued = false;
};

#pragma once
// The controls of a block window: the two of a row, the label that names the
// parameter (its Tag holds the parameter number) and the value box that shows
// the value (its Tag holds the parameter's current editing state), the link
// icon of a pointer parameter, and the scroll bar that simulates an input.

#include "LinkDragData.h"

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QScrollBar>

// Mouse buttons and shift states as the block procedures count them:
// buttons 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
namespace BlockMouse {
int Button(Qt::MouseButton button);
int Shift(Qt::KeyboardModifiers modifiers);
} // namespace BlockMouse

class BlockLabel : public QLabel
{
    Q_OBJECT
public:
    explicit BlockLabel(QWidget *parent = nullptr);

    // The parameter number of the row.
    qint32 Tag() const { return m_tag; }
    void SetTag(qint32 tag) { m_tag = tag; }

    // Takes part in links: takes drops of a dragged parameter, and starts a
    // drag when armed by a press.
    void SetLinking(bool on);
    // The press at `at` may start a drag once the mouse leaves the drag distance.
    void ArmDrag(const QPoint &at);

signals:
    void MouseDown(int button, int shift, int x, int y);
    void DragStart();
    // A drag of `dragged` entered (0), left (1) or moved over (2) the
    // control; the handler sets `*icon` to the drag icon to show.
    void DragOver(const Global::LinkDragData &dragged, int state, QString *icon);
    void DragDrop(const Global::LinkDragData &dragged);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    qint32 m_tag = 0;
    std::optional<QPoint> m_armedAt;
    std::optional<Global::LinkDragData> m_over;
    Qt::DropAction m_overAction = Qt::CopyAction;
};

// The drag icons: LinkArrow where a drop links, LinkArrowNo where it does not.
namespace BlockDrag {
QPixmap Picture(const QString &key);
// The drop action that shows an icon while a drag is over a control.
Qt::DropAction ActionOf(const QString &key);
} // namespace BlockDrag

// The link icon of a block's pointer parameter (its Tag holds the pointer's
// number): a label with our picture, dragged and dropped on like a row label.
class BlockLinkIcon : public BlockLabel
{
    Q_OBJECT
public:
    explicit BlockLinkIcon(QWidget *parent = nullptr);
};

class ParamTextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit ParamTextBox(QWidget *parent = nullptr);

    // The parameter's editing state at the last refresh.
    qint32 Tag() const { return m_tag; }
    void SetTag(qint32 tag) { m_tag = tag; }

signals:
    void MouseDown(int button, int shift, int x, int y);
    // A left press and release inside the box.
    void Click();
    // Enter or Return.
    void EnterPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint32 m_tag = 0;
    bool m_leftPressed = false;
};

// A scroll bar whose ends stand for the values `from` (left or top) and `to`
// (right or bottom), in either order; Value and Moved are in those terms, so
// a bar may have its largest value at the top.
class SimScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    SimScrollBar(Qt::Orientation orientation, int from, int to, QWidget *parent = nullptr);

    int Value() const;
    // As a move of the user's: Moved follows when the position changes.
    void SetValue(int value);

signals:
    void Moved(int value);

private:
    int m_from;
    int m_sign;
};

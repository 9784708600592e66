#pragma once
// The controls of a block window: the two of a row, the label that names the
// parameter (its Tag holds the parameter number) and the value box that shows
// the value (its Tag holds the parameter's current editing state), and the
// link icon of a pointer parameter.

#include <QLabel>
#include <QLineEdit>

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

signals:
    void MouseDown(int button, int shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    qint32 m_tag = 0;
};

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

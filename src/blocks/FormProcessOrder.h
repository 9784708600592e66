#pragma once
// "Process Order": the 46 processing-order slots of the current device and
// the pool of blocks in no slot, arranged by dragging. Every change is
// written at once into the current device's parameter set.

#include "BusyPointer.h"
#include "ProcessOrderEdit.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class ClassQXPID;
class QFrame;
class QMdiArea;
class QPushButton;
class QTimer;
class FormProcessOrder;

// A slot box, a pool item or one of the two drop areas behind them.
class OrderLabel : public QLabel
{
    Q_OBJECT
public:
    enum Kind {
        SlotBox,   // "BlockLabel"
        PoolItem,  // "Label2"
        PoolArea,  // "Label2Image"
        OrderArea, // "Shape1Image"
    };
    OrderLabel(FormProcessOrder *form, Kind kind, int index, QWidget *parent);
    Kind LabelKind() const { return m_kind; }
    int Index() const { return m_index; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    FormProcessOrder *m_form;
    Kind m_kind;
    int m_index;
    QPoint m_pressAt;
    bool m_pressed = false;
};

class FormProcessOrder : public QWidget
{
    Q_OBJECT
public:
    // What a drag carries: the kind of control and its index.
    struct DragItem
    {
        enum Kind { Other, PoolItem, SlotBox } kind = Other;
        int index = 0;
    };

    explicit FormProcessOrder(QWidget *parent = nullptr);
    ~FormProcessOrder() override;

    // The menu item: the wait cursor, the window loaded hidden inside
    // `area`; the first refresh tick shows it. Nothing while it is loaded.
    static FormProcessOrder *Open(QMdiArea *area);
    // The loaded window, if any.
    static FormProcessOrder *Loaded();

    // Codes of the pool, in layout order.
    static const std::array<int, ProcessOrderEdit::SlotCount + 1> &PoolOrder();
    // Column counts (order area, pool) for a number of visible pool items.
    static QPair<int, int> ColumnCounts(int visiblePoolItems);
    // A horizontal design place or width in pixels: the design's twips,
    // widened alike everywhere so the longest block name shows whole.
    int Across(int twips) const;

    const ProcessOrderEdit::Slots &Slots() const { return m_slots; }
    QLabel *BlockLabel(int i) const { return m_blockLabel[size_t(i)]; }
    QLabel *Label1(int i) const { return m_label1[size_t(i)]; }
    QLabel *Label2(int code) const { return m_label2[size_t(code)]; }
    QWidget *Label2Image() const;
    QWidget *Shape1Image() const;
    QFrame *Line1() const { return m_line1; }
    QPushButton *btnClearBlocks() const { return m_btnClear; }
    QPushButton *CommandClose() const { return m_commandClose; }
    QPushButton *CommandHelp() const { return m_commandHelp; }
    QTimer *TimerUpdateScreen() const { return m_timer; }
    bool ShowPending() const { return m_showPending; }

    void TimerUpdateScreen_Timer();
    void BlockLabel_DragDrop(int t, const DragItem &source);
    void Label2Image_DragDrop(const DragItem &source);
    void btnClearBlocks_Click();
    void CommandHelp_Click();

    // Whether a drop target takes a dragged item (the drag shows "ArrowPointer"
    // when it does, "NoDrop" when not).
    bool Accepts(OrderLabel::Kind target, const DragItem &source) const;
    void Drop(OrderLabel::Kind target, int index, const DragItem &source);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClassQXPID *CurrentDevice() const;
    void ReadProcessOrder();
    void ArrangeLayout();
    // A design rectangle in twips to pixels, widened as Across.
    QRect Place(int left, int top, int width, int height) const;
    void UpdatePool();
    // Writes an operation's values on the current device, or none of them
    // when the device would refuse one.
    void Apply(const ProcessOrderEdit::Result &result);

    ProcessOrderEdit::Slots m_slots{};
    std::array<QLabel *, ProcessOrderEdit::SlotCount + 1> m_blockLabel{};
    std::array<QLabel *, ProcessOrderEdit::SlotCount + 1> m_label1{};
    std::array<QLabel *, ProcessOrderEdit::SlotCount + 1> m_label2{};
    OrderLabel *m_label2Image = nullptr;
    OrderLabel *m_shape1Image = nullptr;
    QFrame *m_frame = nullptr;
    QFrame *m_line1 = nullptr;
    QFrame *m_shape1 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_label5 = nullptr;
    QPushButton *m_btnClear = nullptr;
    QPushButton *m_commandClose = nullptr;
    QPushButton *m_commandHelp = nullptr;
    QTimer *m_timer = nullptr;

    bool m_commErrorSeen = false;
    bool m_reloadPending = false;
    bool m_showPending = false;
    // Busy from the menu's opening to the first refresh, which shows the window.
    BusyPointer::Hold m_loadingPointer;
    double m_widen = 1.0;
    // The device whose order the slots show; another current device is read anew.
    QPointer<ClassQXPID> m_readDevice;
};

#pragma once
// The frame every block window shares: rows of a label and a value box for
// the block's parameters of the current device, refreshed every 500 ms in the
// colours of their editing states, a click (or Enter) on a value box opening
// the parameter editor, Help and F1, and Close. A window is declared as data
// (a BlockDesign: its rows with their parameters, places, link icons, help
// topic and drawing); the frame makes the widgets. A window with work of its
// own derives from BlockWindow and overrides the Refresh* and DrawDiagram
// hooks; one without is a DeclaredBlockWindow. Places are in twips (15 to a pixel).

#include "LinkDragData.h"
#include "Twips.h"

#include <QPointer>
#include <QHash>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

class BlockLabel;
class BlockLinkIcon;
class BlockWindow;
class SimScrollBar;
class ClassArvexQXDevices;
class ParamTextBox;
class QLabel;
class QPainter;
class QPushButton;
class QTimer;

// One row as designed: the caption before the frame's "(n) " prefix, the
// value box and the label.
struct BlockRow
{
    QString caption;
    QRect box;
    QRect label;
    Qt::Alignment labelAlign = Qt::AlignRight | Qt::AlignVCenter;
    // A row only shown: its box and label take no events.
    bool passive = false;

    // A value box with its label to the left (right-aligned), above or below.
    static BlockRow Left(const QString &caption, int left, int top, int width, int height, int labelWidth);
    static BlockRow Above(const QString &caption, int left, int top, int width, int height, int labelWidth);
    static BlockRow Below(const QString &caption, int left, int top, int width, int height, int labelWidth);

    // Rows whose boxes share a left edge and a size and whose labels, to the
    // left, share a width: column(caption, top).
    using Column = std::function<BlockRow(const char *caption, int top)>;
    static Column LeftColumn(int left, int width, int height, int labelWidth);
};

// A fixed text of the drawing ("PID", "+", a heading).
struct BlockText
{
    BlockText(const QString &text = QString(), const QRect &place = QRect(),
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, const QString &name = QString())
        : text(text), place(place), align(align), name(name)
    {
    }

    QString text;
    QRect place;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // The label's name, by which the window finds it (Fixed), and its tool tip.
    QString name;
    QString tip;
    // Texts by instance (from 1); an instance past the list takes the last.
    QStringList byInstance;

    // A sign of a junction ("+", "-") centred in a small box at (left, top).
    static BlockText Sign(const char *sign, int left, int top);
    // A terminal's number by instance, centred in a small box at (left, top).
    static BlockText Terminal(const char *name, const QStringList &numbers, int left, int top);
    // The "X" that marks an absolute-value function.
    static BlockText Absolute(int left, int top);
    // The text for an instance.
    QString Text(int instance) const;
};

// A row whose parameter follows a pointer: at every tick its label takes the
// pointer's value as its parameter, and afterwards the caption "(n) name" of
// that parameter, cut after `cut` characters.
struct BlockLinkedRow
{
    int row;
    int source; // the row of the pointer
    int cut;
};

// A moving picture's state that follows a row's box: `when` while the box
// reads exactly `text`, `otherwise` for any other text (a switch's blade).
struct BlockFollower
{
    QString picture;
    int row;
    QString text;
    QVariant when;
    QVariant otherwise;
};

// A transparent area of the drawing that acts on a double click.
struct BlockArea
{
    QString name;
    QRect place;
    QString tip;
    std::function<void(BlockWindow &window)> doubleClick;
};

// A scroll bar that simulates an input while offline: shown only offline, at
// 0 whenever the window opens, and it writes nothing until moved; a move
// hands the value to `move` only while offline. `from` is the value at the
// left or top end, `to` the one at the other end.
struct BlockSimulator
{
    QString name;
    Qt::Orientation orientation = Qt::Horizontal;
    QRect place;
    int from = 0;
    int to = 0;
    int step = 1;
    int page = 1;
    std::function<void(BlockWindow &window, int value)> move;
};

// A link icon: the block's pointer parameter for an instance, and where the
// icon stands (its top left corner).
struct BlockLink
{
    std::function<int(int instance)> pointer;
    QPoint at;
};

// A push button of the window's own (besides Close and Help): caption,
// place, and what a click does.
struct BlockButton
{
    QString caption;
    QRect place;
    std::function<void(BlockWindow &window)> click;
    // Whether the button is enabled, asked at every tick; none: always.
    std::function<bool(const BlockWindow &window)> enabled;
};

// Which value-box event opens the editor.
enum class BoxEntry {
    MouseDown, // the mouse rule with the Shift-click toggle
    Click,     // a plain click
};

// What the frame's refresh rewrites in each row.
enum class RowRefresh {
    Full,       // value, state, tip, colour, Tab stop and the label's colour
    ValuesOnly, // value, state, tip and colour: Tab stops and labels stay as designed
};

struct BlockDesign
{
    QString caption;   // the window's caption, or its prefix when it has instances
    int instances = 0; // 0: one window; n: one window for each instance 1 to n
    QString helpTopic;
    QSize client; // twips
    // Where the design's top left corner stands in the window, so that long
    // labels at the design's left edge keep their text.
    QPoint origin;
    QVector<BlockRow> rows;
    // The parameter of a row for an instance (0 for single windows).
    std::function<int(int instance, int row)> parameter;
    QVector<BlockLink> links;
    QVector<BlockButton> buttons;
    QPoint closeAt;
    std::optional<QPoint> helpAt; // none: below Close
    QSize buttonSize = QSize(1335, 375);
    BoxEntry entry = BoxEntry::MouseDown;
    bool labelsLink = true; // labels start and take links
    RowRefresh refresh = RowRefresh::Full;
    QVector<BlockText> texts;
    QVector<BlockLinkedRow> linked;
    QVector<BlockArea> areas;
    QVector<BlockFollower> followers;
    QVector<BlockSimulator> simulators;
    // Captions by instance (from 1) where they are not the prefix and the
    // number; an instance past the list keeps `caption`.
    QStringList captions;
    // Static line art, painted in twips.
    std::function<void(QPainter &)> drawing;
    // Line art that moves with the window's pictures (Picture), after `drawing`.
    std::function<void(QPainter &, const BlockWindow &)> moving;
    // The rows' refresh when the window has its own (instead of `refresh`).
    std::function<void(BlockWindow &)> refreshRows;
    // The window's own pictures and texts, at the end of each tick.
    std::function<void(BlockWindow &)> refreshOwn;

    // A row's parameter for an instance that has no such row: the row is hidden
    // and never refreshed.
    static constexpr int NoRow = -1;

    // The frame of a window: caption (the prefix of the instance number when
    // it has instances), instance count, help topic, client size and origin.
    static BlockDesign Window(const QString &caption, int instances, const QString &helpTopic, QSize client,
                              QPoint origin = QPoint());

    // The caption of the window of an instance.
    QString Caption(int instance) const;
    // The parameter of a row; 0 when the design names none.
    int Parameter(int instance, int row) const;
};

class BlockWindow : public QWidget
{
    Q_OBJECT
public:
    // Builds the window for one instance (0 for single windows) on a device
    // collection (none: the program's); runs the load steps and starts the
    // refresh timer.
    BlockWindow(const BlockDesign &design, int instance, QWidget *parent = nullptr,
                ClassArvexQXDevices *devices = nullptr);
    ~BlockWindow() override;

    // The instance number as text; empty for single windows.
    QString Tag() const { return m_tag; }
    int Instance() const { return m_instance; }
    const BlockDesign &Design() const { return m_design; }
    // The collection whose current device the rows show.
    ClassArvexQXDevices &Devices() const { return *m_devices; }

    int RowCount() const { return int(m_labels.size()); }
    BlockLabel *Label1(int index) const;
    ParamTextBox *Text1(int index) const;
    // Hidden rows are never refreshed.
    bool RowHidden(int index) const;
    // A fixed text by its design name.
    QLabel *Fixed(const QString &name) const;
    // The double-click areas, in the design's order.
    QWidget *Area(int index) const;
    void Area_DblClick(int index);
    // The state of a moving picture by name ("LineSwitch.Y2", "Lamp"); set
    // by the refresh, drawn by the design's `moving`.
    QVariant Picture(const QString &name) const { return m_pictures.value(name); }
    void SetPicture(const QString &name, const QVariant &value);
    // The simulation scroll bars, in the design's order.
    SimScrollBar *Simulator(int index) const;
    int LinkCount() const { return int(m_links.size()); }
    BlockLinkIcon *LinkLine(int index) const;
    // The buttons of the design's list, in its order.
    QPushButton *Button(int index) const;
    QTimer *TimerUpdateScreen() const { return m_timer; }
    QPushButton *CommandHelp() const { return m_commandHelp; }
    QPushButton *CommandClose() const { return m_commandClose; }

    // Shows page k (from 1) of a window with tabs; a window without tabs ignores it.
    virtual void SelectTab(int) {}

    // The frame's refresh of one row on the current device: value, state, tip,
    // colour and Tab stop, and the label's colour when asked. Returns the state.
    qint32 RefreshRow(int index, bool labelColour);

    // The timer's tick: the rows on the current device.
    void TimerUpdateScreen_Timer();
    void CommandHelp_Click();
    void CommandClose_Click();

protected:
    // The tick, in this order: labels whose parameter follows a pointer, the
    // rows, the window's own pictures. A window overrides what it has of its own.
    virtual void RefreshTags() {}
    void RefreshButtons();
    virtual void RefreshRows();
    virtual void RefreshOwn() {}
    // The diagram under the controls, in twips from the design's origin; by
    // default the design's static drawing.
    virtual void DrawDiagram(QPainter &painter);

    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Text1_MouseDown(int index, int button, int shift);
    void Text1_Click(int index);
    void Text1_KeyPress(int index);
    // Labels and link icons route their link events to the shared procedures.
    void ConnectLinks(BlockLabel *control, int kind, int index);
    void StartDrag(BlockLabel *control, int kind);
    void EditRow(int index);
    // Rows that follow a pointer: their parameter before the rows, their
    // caption after.
    void RefreshLinkedTags();
    void RefreshLinkedLabels();

    BlockDesign m_design;
    ClassArvexQXDevices *m_devices = nullptr;
    int m_instance = 0;
    QString m_tag;
    QVector<BlockLabel *> m_labels;
    QVector<ParamTextBox *> m_boxes;
    QVector<BlockLinkIcon *> m_links;
    QVector<QPushButton *> m_buttons;
    QVector<bool> m_hidden;
    QVector<QWidget *> m_areas;
    QVector<SimScrollBar *> m_simulators;
    QHash<QString, QVariant> m_pictures;
    QTimer *m_timer = nullptr;
    QPushButton *m_commandHelp = nullptr;
    QPushButton *m_commandClose = nullptr;
};

// A window that is its declaration alone: `Declare` gives its design.
template <BlockDesign (*Declare)()>
class DeclaredBlockWindow : public BlockWindow
{
public:
    explicit DeclaredBlockWindow(int instance = 0, QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr)
        : BlockWindow(Declare(), instance, parent, devices)
    {
    }
    static BlockDesign Design() { return Declare(); }
};

namespace Global {
// The link gestures (GlobalLinks.h) on a window's row label or link icon
// `index`, on the current device of the window's collection.
bool LinkMouseDown(BlockWindow &window, LinkControl kind, int index, int button, int shift, QPoint at);
std::optional<QString> LinkDragOver(BlockWindow &window, LinkControl kind, int index, const LinkDragData &dragged,
                                    int state);
void LinkDragDrop(BlockWindow &window, LinkControl kind, int index, const LinkDragData &dragged);
} // namespace Global

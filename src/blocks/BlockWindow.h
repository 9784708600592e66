#pragma once
// The frame every block window shares: rows of a label and a value box for
// the block's parameters of the current device, refreshed every 500 ms in the
// colours of their editing states, a click (or Enter) on a value box opening
// the parameter editor, Help and F1, and Close. A window is declared as data
// (its rows, places, help topic and drawing); the frame makes the widgets.
// Places are in twips (15 to a pixel).

#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>

class BlockLabel;
class ParamTextBox;
class QPainter;
class QPushButton;
class QTimer;

namespace Twips {
// Twips to pixels.
int Px(int twips);
QRect Px(const QRect &twips);
QSize Px(const QSize &twips);
} // namespace Twips

// One row as designed: the caption before the frame's "(n) " prefix, the
// value box and the label.
struct BlockRow
{
    QString caption;
    QRect box;
    QRect label;
    Qt::Alignment labelAlign = Qt::AlignRight | Qt::AlignVCenter;

    // A value box with its label to the left (right-aligned), above or below.
    static BlockRow Left(const QString &caption, int left, int top, int width, int height, int labelWidth);
    static BlockRow Above(const QString &caption, int left, int top, int width, int height, int labelWidth);
    static BlockRow Below(const QString &caption, int left, int top, int width, int height, int labelWidth);
};

// A fixed text of the drawing ("PID", "+", a heading).
struct BlockText
{
    QString text;
    QRect place;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// Which value-box event opens the editor.
enum class BoxEntry {
    MouseDown, // the mouse rule with the Shift-click toggle
    Click,     // a plain click
};

struct BlockDesign
{
    QString caption;          // the window's caption, or its prefix when it has instances
    bool instances = false;
    QString helpTopic;
    QSize client;             // twips
    // Where the design's top left corner stands in the window, so that long
    // labels at the design's left edge keep their text.
    QPoint origin;
    QVector<BlockRow> rows;
    QPoint closeAt, helpAt;
    QSize buttonSize = QSize(1335, 375);
    BoxEntry entry = BoxEntry::MouseDown;
    bool labelsLink = true;   // labels start and take links
    QVector<BlockText> texts;
    // Static line art, painted in twips.
    std::function<void(QPainter &)> drawing;
};

class BlockWindow : public QWidget
{
    Q_OBJECT
public:
    // Builds the window for one instance (0 for single windows) with the
    // parameter of each row; runs the load steps and starts the refresh timer.
    BlockWindow(const BlockDesign &design, const QVector<int> &parameters, int instance, QWidget *parent = nullptr);
    ~BlockWindow() override;

    // The instance number as text; empty for single windows.
    QString Tag() const { return m_tag; }
    int Instance() const { return m_instance; }
    const BlockDesign &Design() const { return m_design; }

    int RowCount() const { return int(m_labels.size()); }
    BlockLabel *Label1(int index) const;
    ParamTextBox *Text1(int index) const;
    QTimer *TimerUpdateScreen() const { return m_timer; }
    QPushButton *CommandHelp() const { return m_commandHelp; }
    QPushButton *CommandClose() const { return m_commandClose; }

    // The timer's tick: the rows on the current device.
    void TimerUpdateScreen_Timer();
    void CommandHelp_Click();
    void CommandClose_Click();

protected:
    // The frame's refresh of every row; a window with its own refresh overrides it.
    virtual void RefreshRows();

    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Text1_MouseDown(int index, int button, int shift);
    void Text1_Click(int index);
    void Text1_KeyPress(int index);
    // Links by drag and drop take their start here.
    void Label1_MouseDown(int index, int button, int shift, int x, int y);
    void EditRow(int index);

    BlockDesign m_design;
    int m_instance = 0;
    QString m_tag;
    QVector<BlockLabel *> m_labels;
    QVector<ParamTextBox *> m_boxes;
    QTimer *m_timer = nullptr;
    QPushButton *m_commandHelp = nullptr;
    QPushButton *m_commandClose = nullptr;
};

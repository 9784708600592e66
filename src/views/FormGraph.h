#pragma once
// "Graph": up to five parameters of the current device over the last 1000
// sample sets of the sample buffer, each channel drawn in percent of its
// scale against a fixed axis of -100 (or 0) to 100. A parameter dropped on
// the chart binds the lowest free channel; the toolbar starts and stops the
// logging, pauses the display and exports the drawn table; two cursors under
// the chart choose the displayed part of the ring. One window; it keeps
// nothing when it closes (bindings and logging live in the sample buffer).
// Places are in twips (15 to a pixel).

#include "DataLogger.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMdiArea;
class QMimeData;
class QTimer;
class QToolBar;
class QValueAxis;

class FormGraph : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Channels = DataLogger::Channels;
    static constexpr int Rows = DataLogger::Slots;
    // The largest scale accepted, in display units: no parameter's maximum
    // (a 32-bit value) shows above it, so a bound channel's own text passes.
    static constexpr qint64 ScaleUpperBound = 2147483647;

    // The main window's chart pop-up ("Remove", "Hide"), shown at a screen
    // position with "Hide" checked when the channel's series is hidden.
    using PopUpMenu = std::function<void(const QPoint &globalPos, bool hidden)>;
    static void SetPopUpMenu(PopUpMenu menu);

    explicit FormGraph(QWidget *parent = nullptr);
    ~FormGraph() override;

    // The window while it is loaded.
    static FormGraph *Loaded();
    // Shows the one window (made when needed, inside `area` when given) and brings it forward.
    static FormGraph *Show(QMdiArea *area);

    // ---- what a test or the main window reads
    QChartView *MSChart1() const { return m_chartView; }
    QLineSeries *Series(int channel) const { return m_series[size_t(channel - 1)]; }
    QValueAxis *AxisY() const { return m_axisY; }
    QLabel *LabelScale(int index) const { return m_labelScale[size_t(index)]; }
    QLabel *LabelMaxScale(int channel) const { return m_labelMaxScale[size_t(channel - 1)]; }
    QLineEdit *TextValueScale(int channel) const { return m_textValueScale[size_t(channel - 1)]; }
    QCheckBox *CheckUnipolar() const { return m_checkUnipolar; }
    QLabel *Panel(int channel) const { return m_panels[size_t(channel - 1)]; }
    bool PanelEnabled(int channel) const { return m_panelEnabled[size_t(channel - 1)]; }
    QLabel *ImageCursorX(int index) const { return m_cursors[size_t(index)]; }
    QString CursorTag(int index) const { return m_cursorTag[size_t(index)]; }
    double CursorLeft(int index) const { return m_cursorLeft[size_t(index)]; }
    double CursorMinLeft() const { return m_cursorMinLeft; }
    double CursorMaxLeft() const { return m_cursorMaxLeft; }
    QAction *ToolbarButton(const QString &key) const;
    QTimer *Timer1() const { return m_timer; }
    qint32 ChartValue(int channel, int row) const { return m_chartValues[size_t(channel - 1)][size_t(row)]; }
    int ChartRowCount() const { return m_rowCount; }
    float ScaleFactor(int channel) const { return m_scaleFactor[size_t(channel - 1)]; }
    int SelectedChannel() const { return m_selectedChannel; }
    int WindowStart() const { return m_windowStart; }
    int WindowEnd() const { return m_windowEnd; }
    bool ForceRefresh() const { return m_forceRefresh; }
    // How many redraws have run (the chart handed new values).
    int RedrawCount() const { return m_redraws; }

    // ---- handlers
    void Timer1_Timer();
    // Start, Stop, Export, Help; Pause after the button toggled itself.
    void Toolbar1_ButtonClick(const QString &key);
    // Binds the dropped parameter; false when nothing was bound.
    bool MSChart1_DragDrop(const QMimeData *data);
    // Cursor drags; x within the cursor in twips.
    void ImageCursorX_MouseDown(int index, double x);
    void ImageCursorX_MouseMove(int index, double x);
    void ImageCursorX_MouseUp();
    // Window drags over the chart; x within the chart in twips.
    void MSChart1_MouseDown(double x);
    void MSChart1_MouseMove(double x);
    void MSChart1_MouseUp();
    // A panel click with the button pressed on it (1 left, 2 right), at a screen position.
    void StatusBar1_PanelClick(int channel, int button, const QPoint &globalPos = QPoint());
    void StatusBar1_PanelDblClick(int channel);
    void mnuChartPopUpRemove_Click();
    void mnuChartPopUpHide_Click();
    void TextValueScale_Click(int channel);
    // Enter in a scale box.
    void TextValueScale_KeyPress(int channel);
    // True when the box's text is an accepted scale; otherwise the range message.
    bool ValidateScale(int channel);
    // The box's text becomes the channel's scale (nothing while the channel is free).
    void ApplyScaleEntry(int channel);
    void ApplyScale(int channel);
    void ExportData();
    void ShowHelp();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void ShowChannel(int channel);
    void Redraw();
    void UpdateWindowFromCursors();
    void PlaceCursors();
    void CursorsFromTags();
    void SetPanelEnabled(int channel, bool enabled);
    void Layout();
    // The smallest size the window takes: 7000 x 3500 twips, wider where a
    // channel's name needs it (the panels share the width alike).
    QSize LeastSize() const;
    void GrowTo(const QSize &least);

    QChartView *m_chartView = nullptr;
    QChart *m_chart = nullptr;
    std::array<QLineSeries *, Channels> m_series{};
    QValueAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    std::array<QLabel *, 3> m_labelScale{};
    QWidget *m_picture1 = nullptr;
    QFrame *m_line1 = nullptr;
    std::array<QLabel *, 2> m_cursors{};
    QToolBar *m_toolbar = nullptr;
    std::array<QFrame *, Channels> m_frames{};
    std::array<QLabel *, Channels> m_labelMaxScale{};
    std::array<QLineEdit *, Channels> m_textValueScale{};
    QCheckBox *m_checkUnipolar = nullptr;
    QWidget *m_statusBar = nullptr;
    std::array<QLabel *, Channels> m_panels{};
    std::array<bool, Channels> m_panelEnabled{};
    QTimer *m_timer = nullptr;

    std::array<std::array<qint32, Rows + 1>, Channels> m_chartValues{};
    std::array<float, Channels> m_scaleFactor{};
    int m_rowCount = Rows;
    int m_selectedChannel = 1;
    int m_lastPanelButton = 0;
    int m_windowStart = 1;
    int m_windowEnd = Rows;
    bool m_forceRefresh = false;
    bool m_dragging = false;
    double m_dragStartX = 0;
    std::array<double, 2> m_cursorStartLeft{};
    std::array<double, 2> m_cursorLeft{};
    std::array<QString, 2> m_cursorTag{};
    double m_cursorMinLeft = 0;
    double m_cursorMaxLeft = 0;
    double m_chartWidth = 8775;
    double m_chartHeight = 4215;
    bool m_validating = false;
    int m_redraws = 0;
};

/*
 * Draws the data logger's sample buffer as one line series per channel in an MDI child window. The
 * user drops parameters onto the chart, sets each channel's scale, and picks the part of the
 * buffer shown with two cursors. A channel is bound through DataLogger::Buffer().ChannelTags,
 * where 0 means free; ShowChannel fills its panel, scale box and series, and its scale factor maps
 * raw samples so the entered maximum plots at 100. A 600 ms timer calls Redraw while logging runs
 * unpaused or after m_forceRefresh is set, copying the window m_windowStart..m_windowEnd of the
 * ring buffer into m_chartValues and the series. Cursor positions are held in twips and as
 * percentages in m_cursorTag: UpdateWindowFromCursors turns them into the sample window, and
 * Layout turns the percentages back into positions after each resize.
 */
#include "FormGraph.h"
#include "AppError.h"
#include "ChildFrame.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "DataLogger.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "GlobalValueText.h"
#include "MDIFormFunctions.h"
#include "MessageHost.h"
#include "ParamDrop.h"
#include "PathFunctions.h"
#include "TextBoxFunctions.h"
#include "Twips.h"
#include "Vb.h"
#include "WindowFit.h"
#include "WholeFile.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QValueAxis>
#include <cmath>
#include <limits>

namespace {

// Geometry is worked out in twips, as the form's designed sizes are, and turned into pixels with
// Px only when a widget is placed; kPixel twips make one pixel.
constexpr int kPixel = Twips::PerPixel;
constexpr int kChartLeft = 480;   // twips
constexpr int kMargin = 270;      // unused strip at each end of the chart, twips
constexpr int kCursorWidth = 180; // twips
constexpr int kPanelHeight = 1530;
constexpr int kStatusHeight = 300;
const QString kHelpTopic = QStringLiteral("html\\Graph.htm");

// Rounds to the nearest pixel; at 15 twips a pixel, for example, 270 twips give 18 pixels.
int Px(double twips) { return int(std::lround(twips / kPixel)); }

// The open graph form, if any, read by Loaded and Show; a QPointer goes null by itself when its
// form is deleted.
QPointer<FormGraph> &LoadedSlot()
{
    static QPointer<FormGraph> form;
    return form;
}

// The callback that shows the chart's context menu; until SetPopUpMenu sets it, a right click on a
// panel does nothing.
FormGraph::PopUpMenu &PopUpSlot()
{
    static FormGraph::PopUpMenu menu;
    return menu;
}

// The device selected in the main device list, or null when none matches the current key;
// ShowChannel and ApplyScaleEntry both check for null.
ClassQXPID *Current() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }

QString RangeMessage()
{
    return QStringLiteral("Please enter a numeric value between 1 and %1.").arg(FormGraph::ScaleUpperBound);
}

// The drop target and the surface a window drag starts on.
class GraphChartView : public QChartView
{
public:
    // Forwards drops and mouse drags to the form, passing x positions in twips so they compare
    // directly with the cursor positions.
    GraphChartView(QChart *chart, FormGraph *form) : QChartView(chart), m_form(form) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { Judge(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { Judge(event); }
    void dragLeaveEvent(QDragLeaveEvent *event) override { event->accept(); }
    void dropEvent(QDropEvent *event) override
    {
        bool bound = false;
        Global::RunGuarded([&] { bound = m_form->MSChart1_DragDrop(event->mimeData()); });
        if (bound)
            event->acceptProposedAction();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press on the chart starts moving both cursors together; see MSChart1_MouseMove.
        Global::RunGuarded([&] { m_form->MSChart1_MouseDown(event->position().x() * kPixel); });
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        Global::RunGuarded([&] { m_form->MSChart1_MouseMove(event->position().x() * kPixel); });
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_form->MSChart1_MouseUp(); }

private:
    // A drag is accepted only when its data names a parameter, so anything else shows a refusal
    // over the chart.
    static void Judge(QDragMoveEvent *event)
    {
        if (ParamDrop::ParamOf(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    FormGraph *m_form;
};

} // namespace

void FormGraph::SetPopUpMenu(PopUpMenu menu) { PopUpSlot() = std::move(menu); }

FormGraph *FormGraph::Loaded() { return LoadedSlot().data(); }

FormGraph *FormGraph::Show(QMdiArea *area)
{
    return MDIFormFunctions::FindOrOpen(area, Loaded(), [] { return new FormGraph; });
}

FormGraph::FormGraph(QWidget *parent) : QWidget(parent)
{
    // Any form built later takes this slot over; the destructor clears the slot only while it
    // still holds this form.
    LoadedSlot() = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Graph"));
    MDIFormFunctions::RegisterForm(this);

    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(Px(kMargin), 4, Px(kMargin), 4));
    m_chart->setBackgroundRoundness(0);
    m_axisX = new QValueAxis;
    m_axisX->setLabelsVisible(false);
    m_axisY = new QValueAxis;
    m_axisY->setLabelsVisible(false);
    m_axisY->setTickCount(5);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    const QColor colours[] = {Qt::red, Qt::blue, Qt::darkGreen, Qt::magenta, QColor(0xB0, 0x80, 0x00)};
    for (int c = 0; c < Channels; ++c) {
        auto *series = new QLineSeries;
        series->setColor(colours[c]);
        m_chart->addSeries(series);
        series->attachAxis(m_axisX);
        series->attachAxis(m_axisY);
        m_series[size_t(c)] = series;
    }
    m_chartView = new GraphChartView(m_chart, this);
    m_chartView->setObjectName(QStringLiteral("MSChart1"));
    m_chartView->setParent(this);
    m_chartView->setToolTip(QStringLiteral("Drag and drop a parameter name to add to graph"));

    const char *scaleTexts[] = {"100", "0", "-100"};
    for (int i = 0; i < 3; ++i) {
        m_labelScale[size_t(i)] = new QLabel(QString::fromLatin1(scaleTexts[i]), this);
        m_labelScale[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Drops and cursor drags on the chart go through where a label lies over it.
        m_labelScale[size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_line1 = new QFrame(m_picture1);
    m_line1->setFrameShape(QFrame::HLine);
    for (int i = 0; i < 2; ++i) {
        auto *cursor = new QLabel(m_picture1);
        cursor->setText(i == 0 ? QStringLiteral("\u25E2") : QStringLiteral("\u25E3"));
        cursor->setAlignment(Qt::AlignCenter);
        cursor->setToolTip(QStringLiteral("Drag to zoom in and out"));
        cursor->setCursor(Qt::SizeHorCursor);
        cursor->resize(Px(kCursorWidth), Px(kCursorWidth));
        // eventFilter turns presses, moves and releases on these labels into cursor drags.
        cursor->installEventFilter(this);
        m_cursors[size_t(i)] = cursor;
    }
    m_toolbar = new QToolBar(m_picture1);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *key : {"Start", "Stop", "Pause", "Export", "Help"}) {
        const QString k = QString::fromLatin1(key);
        QAction *a = m_toolbar->addAction(k);
        a->setObjectName(k);
        a->setData(k);
        // Only Start, Stop and Pause keep a checked state; Export and Help act once per click.
        a->setCheckable(k == QLatin1String("Start") || k == QLatin1String("Stop") || k == QLatin1String("Pause"));
        connect(a, &QAction::triggered, this, [this, k] { Global::RunGuarded([&] { Toolbar1_ButtonClick(k); }); });
    }
    for (int c = 0; c < Channels; ++c) {
        auto *frame = new QFrame(m_picture1);
        frame->setFrameShape(QFrame::Box);
        auto *label = new QLabel(QStringLiteral("Scale:"), frame);
        auto *box = new QLineEdit(frame);
        box->setToolTip(QStringLiteral("Sets the max graph scale value"));
        // Focus, clicks and Enter in the scale box are handled in eventFilter.
        box->installEventFilter(this);
        m_frames[size_t(c)] = frame;
        m_labelMaxScale[size_t(c)] = label;
        m_textValueScale[size_t(c)] = box;
    }
    m_checkUnipolar = new QCheckBox(QStringLiteral("&Unipolar"), m_picture1);
    m_checkUnipolar->setChecked(true);
    // Switching between unipolar and bipolar re-reads the selected channel's scale entry and
    // redraws the scale labels and Y range.
    connect(m_checkUnipolar, &QCheckBox::clicked, this,
            [this] { Global::RunGuarded([this] { ApplyScaleEntry(m_selectedChannel); }); });

    m_statusBar = new QWidget(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    for (int c = 0; c < Channels; ++c) {
        auto *panel = new QLabel(m_statusBar);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // eventFilter maps a right button to 2 and any other to 1 before passing panel clicks on.
        panel->installEventFilter(this);
        m_panels[size_t(c)] = panel;
        m_panelEnabled[size_t(c)] = true;
    }

    m_timer = new QTimer(this);
    // Redraws come only from this timer, so a change that sets m_forceRefresh shows at the next
    // tick.
    m_timer->setInterval(600);
    connect(m_timer, &QTimer::timeout, this, [this] { Global::RunGuarded([this] { Timer1_Timer(); }); });

    // Sized before Layout, and Layout before Form_Load: Layout sets m_chartWidth, which Form_Load
    // needs to put the right cursor at the plot's end.
    resize(Px(7500), Px(5000));
    Layout();
    Global::RunGuarded([this] { Form_Load(); });
    m_timer->start();
}

FormGraph::~FormGraph()
{
    if (LoadedSlot() == this)
        LoadedSlot() = nullptr;
}

QAction *FormGraph::ToolbarButton(const QString &key) const
{
    for (QAction *a : m_toolbar->actions())
        if (a->data().toString() == key)
            return a;
    return nullptr;
}

void FormGraph::Form_Load()
{
    // Starts showing the whole buffer, rows 1 to Rows, with channel 1 selected; channels whose tag
    // is still set after the clear are shown again below.
    DataLogger::ClearSamples();
    m_windowEnd = Rows;
    m_selectedChannel = 1;
    m_windowStart = 1;
    m_rowCount = Rows;
    m_axisX->setRange(0, Rows - 1);
    m_axisY->setRange(-100, 100);
    const DataLogger::SampleBuffer &buffer = DataLogger::Buffer();
    for (int c = 1; c <= Channels; ++c) {
        Series(c)->setVisible(false);
        TextValueScale(c)->setEnabled(false);
        LabelMaxScale(c)->setEnabled(false);
        m_scaleFactor[size_t(c - 1)] = 1.0f;
        if (buffer.ChannelTags[size_t(c - 1)] != 0)
            ShowChannel(c);
    }
    // The left cursor's right edge sits at the plot's left end (kChartLeft + kMargin) and the
    // right cursor's left edge at its right end, matching the tags 0 and 100 percent and the
    // bounds Layout sets in m_cursorMinLeft and m_cursorMaxLeft.
    m_cursorLeft[0] = kChartLeft + kMargin - kCursorWidth;
    m_cursorLeft[1] = kChartLeft + m_chartWidth - kMargin;
    m_cursorTag = {QStringLiteral("0"), QStringLiteral("100")};
    PlaceCursors();
    // The buttons follow the logger's flag, which may already be set when the form opens; Pause
    // always starts off.
    const bool logging = buffer.LoggingEnabled;
    ToolbarButton(QStringLiteral("Start"))->setChecked(logging);
    ToolbarButton(QStringLiteral("Stop"))->setChecked(!logging);
    ToolbarButton(QStringLiteral("Pause"))->setChecked(false);
}

// ---------------------------------------------------------------- channels

void FormGraph::ShowChannel(int channel)
{
    // The tag is the parameter number dropped on this channel; without a device the panel shows
    // only that number and the factor becomes 0.
    const int n = DataLogger::Buffer().ChannelTags[size_t(channel - 1)];
    const ClassQXPID *device = Current();
    const QString name = device ? device->ParamName(n) : QString();
    const qint32 max = device ? device->ParamMax(n) : 0;
    const qint32 attributes = device ? device->ParamAttributes(n) : 0;
    // For example "(12) " followed by the parameter's name.
    const QString text = QStringLiteral("(%1) %2").arg(n).arg(name);
    Panel(channel)->setText(text);
    Panel(channel)->setToolTip(text);
    // A longer name may need a wider window, since LeastSize gives every panel the width of the
    // widest text.
    GrowTo(LeastSize());
    SetPanelEnabled(channel, true);
    Series(channel)->setVisible(true);
    TextValueScale(channel)->setEnabled(true);
    LabelMaxScale(channel)->setEnabled(true);
    // A maximum of 0 has no scale: the channel draws flat.
    m_scaleFactor[size_t(channel - 1)] = max == 0 ? 0.0f : float(100.0 / max);
    // The maximum is formatted as the device displays it, then rounded half to even for the box,
    // so a displayed 12.5 shows as 12. The factor above makes that maximum 100: a maximum of 500
    // gives 0.2, and a raw sample of 250 plots at 50.
    const double shown = Vb::RoundHalfEven(Vb::CDbl(Global::FormatParamValue(max, attributes, 0)));
    TextValueScale(channel)->setText(QString::number(qint64(shown)));
    ApplyScale(channel);
}

bool FormGraph::MSChart1_DragDrop(const QMimeData *data)
{
    // Returns true only when the parameter took a channel, which lets the view accept the drop.
    const std::optional<int> param = ParamDrop::ParamOf(data);
    if (!param)
        return false;
    DataLogger::SampleBuffer &buffer = DataLogger::Buffer();
    for (int c = 1; c <= Channels; ++c) {
        // The first free channel takes the parameter; the same parameter dropped twice takes two
        // channels.
        if (buffer.ChannelTags[size_t(c - 1)] == 0) {
            buffer.ChannelTags[size_t(c - 1)] = qint16(*param);
            ShowChannel(c);
            return true;
        }
    }
    Global::ShowMessage(
        QStringLiteral("The graph can only display 5 parameters at a time. Remove a parameter and try again."),
        MessageStyle::OkOnly + MessageStyle::Exclamation, Global::ProgramTitle());
    return false;
}

void FormGraph::SetPanelEnabled(int channel, bool enabled)
{
    m_panelEnabled[size_t(channel - 1)] = enabled;
    // Greyed, not disabled: a hidden channel's panel still takes its clicks.
    QPalette palette = Panel(channel)->palette();
    palette.setColor(QPalette::WindowText,
                     enabled ? QApplication::palette().color(QPalette::WindowText)
                             : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    Panel(channel)->setPalette(palette);
}

void FormGraph::StatusBar1_PanelClick(int channel, int button, const QPoint &globalPos)
{
    m_lastPanelButton = button;
    m_selectedChannel = channel;
    const bool bound = DataLogger::Buffer().ChannelTags[size_t(channel - 1)] != 0;
    // A left click on a bound channel only shows its scale on the labels; a right click opens the
    // menu only for a panel with text, and Remove clears that text.
    if (button == 1 && bound) {
        ApplyScale(channel);
    } else if (button == 2 && !Panel(channel)->text().isEmpty()) {
        // The callback gets the screen position and whether the channel's series is hidden.
        if (PopUpSlot())
            PopUpSlot()(globalPos, !Series(channel)->isVisible());
    }
}

void FormGraph::StatusBar1_PanelDblClick(int channel)
{
    // A double click on a bound panel toggles its series as the menu's Hide item does.
    if (DataLogger::Buffer().ChannelTags[size_t(channel - 1)] == 0)
        return;
    m_selectedChannel = channel;
    mnuChartPopUpHide_Click();
}

void FormGraph::mnuChartPopUpRemove_Click()
{
    const int c = m_selectedChannel;
    // Freeing the tag lets the next drop take this channel; the scale factor and the panel's
    // greyed state stay until ShowChannel sets them again.
    DataLogger::Buffer().ChannelTags[size_t(c - 1)] = 0;
    Panel(c)->clear();
    Panel(c)->setToolTip(QString());
    Series(c)->setVisible(false);
    TextValueScale(c)->setEnabled(false);
    LabelMaxScale(c)->setEnabled(false);
    TextValueScale(c)->clear();
}

void FormGraph::mnuChartPopUpHide_Click()
{
    const int c = m_selectedChannel;
    // A hidden series shows again and its panel text returns to the normal colour, and the other
    // way round.
    const bool show = !Series(c)->isVisible();
    Series(c)->setVisible(show);
    SetPanelEnabled(c, show);
}

// ---------------------------------------------------------------- scale

void FormGraph::ApplyScale(int channel)
{
    // Only the labels and Y range change here; the plotted values depend on m_scaleFactor, set by
    // ApplyScaleEntry. With text 500, unipolar shows 500, 250, 0 over 0..100, bipolar shows 500,
    // 0, -500 over -100..100.
    const QString text = TextValueScale(channel)->text();
    LabelScale(0)->setText(text);
    if (m_checkUnipolar->isChecked()) {
        // A non-numeric entry leaves the middle label blank.
        LabelScale(1)->setText(Vb::IsNumeric(text) ? Vb::CStr(Vb::CDbl(text) / 2) : QString());
        LabelScale(2)->setText(QStringLiteral("0"));
        m_axisY->setRange(0, 100);
    } else {
        LabelScale(1)->setText(QStringLiteral("0"));
        LabelScale(2)->setText(QStringLiteral("-") + text);
        m_axisY->setRange(-100, 100);
    }
}

bool FormGraph::ValidateScale(int channel)
{
    QLineEdit *box = TextValueScale(channel);
    const QString text = box->text();
    if (Vb::IsNumeric(text)) {
        const double v = Vb::RoundHalfEven(Vb::CDbl(text));
        // Checked after rounding half to even: 0.4 rounds to 0 and is refused, 1.5 rounds to 2 and
        // passes; isfinite refuses an entry too large for a double.
        if (std::isfinite(v) && v >= 1 && v <= double(ScaleUpperBound)) {
            // A valid entry makes the next tick redraw even while logging is stopped or paused.
            m_forceRefresh = true;
            return true;
        }
    }
    Global::ShowMessage(RangeMessage(), MessageStyle::OkOnly, QString());
    box->selectAll();
    return false;
}

void FormGraph::ApplyScaleEntry(int channel)
{
    // Also reached from the Unipolar box and from focus-out with whichever channel is selected, so
    // a channel out of range or unbound (its box disabled) is ignored.
    if (channel < 1 || channel > Channels || !TextValueScale(channel)->isEnabled())
        return;
    const QString text = TextValueScale(channel)->text();
    const ClassQXPID *device = Current();
    if (!device)
        return;
    const int n = DataLogger::Buffer().ChannelTags[size_t(channel - 1)];
    // A text that never passed the check (the focus went to another window) is not taken.
    bool accepted = false;
    if (Vb::IsNumeric(text)) {
        const double v = Vb::RoundHalfEven(Vb::CDbl(text));
        accepted = std::isfinite(v) && v >= 1 && v <= double(ScaleUpperBound);
    }
    if (accepted) {
        const qint32 attributes = device->ParamAttributes(n);
        double raw = 0;
        // DisplayToRaw turns the display text into the raw units the samples use, and the factor
        // then maps that raw value to 100. In the fallback, attributes & 3 serves as a count of
        // decimals: 12.5 with 1 gives 125.
        try {
            raw = Global::DisplayToRaw(text, attributes);
        } catch (const AppError &) {
            // A scale whose raw value passes 32 bits.
            raw = Vb::RoundHalfAway(Vb::CDbl(text), attributes & 3) * std::pow(10.0, attributes & 3);
        }
        // A raw value of 0 or below keeps the old factor rather than divide by it.
        if (raw > 0)
            m_scaleFactor[size_t(channel - 1)] = float(100.0 / raw);
    }
    // The labels are redrawn even when the entry was refused.
    ApplyScale(channel);
}

void FormGraph::TextValueScale_Click(int channel)
{
    m_selectedChannel = channel;
    ApplyScale(channel);
}

void FormGraph::TextValueScale_KeyPress(int channel)
{
    if (ValidateScale(channel))
        ApplyScaleEntry(channel);
    // Selecting the text afterwards lets the next entry replace it.
    TextValueScale(channel)->selectAll();
}

// ---------------------------------------------------------------- refresh

void FormGraph::Timer1_Timer()
{
    // While stopped or paused the chart stays still, though a scale change or cursor move still
    // redraws it through m_forceRefresh.
    const bool running = DataLogger::Buffer().LoggingEnabled && !ToolbarButton(QStringLiteral("Pause"))->isChecked();
    if (m_forceRefresh || running)
        Redraw();
}

void FormGraph::Redraw()
{
    const DataLogger::SampleBuffer &buffer = DataLogger::Buffer();
    // An index outside 1..Rows is taken as slot 1.
    int next = DataLogger::GetSampleIndex();
    if (next < 1 || next > Rows)
        next = 1;
    for (int p = m_windowStart; p <= m_windowEnd; ++p) {
        // Window position p reads slot next + p - 1, wrapped past Rows: with next 5, p = 1 reads
        // slot 5 and p = Rows reads slot 4.
        int slot = next + p - 1;
        if (slot > Rows)
            slot -= Rows;
        // Chart rows count from 1 for the window's first position, so after a redraw rows 1 to
        // m_rowCount hold the current window.
        const int row = p - m_windowStart + 1;
        for (int c = 0; c < Channels; ++c) {
            // Each sample is scaled by its channel's factor, rounded half to even, and clamped to
            // the qint32 range.
            const double v =
                Vb::RoundHalfEven(double(m_scaleFactor[size_t(c)]) * double(buffer.Samples[size_t(c)][size_t(slot)]));
            // Beyond 32 bits the value is held at the limit.
            m_chartValues[size_t(c)][size_t(row)] = v >= double(std::numeric_limits<qint32>::max())
                ? std::numeric_limits<qint32>::max()
                : v <= double(std::numeric_limits<qint32>::min()) ? std::numeric_limits<qint32>::min()
                                                                  : qint32(v);
        }
    }
    m_forceRefresh = false;
    m_rowCount = m_windowEnd - m_windowStart + 1;
    QList<QPointF> points;
    points.reserve(m_rowCount);
    for (int c = 0; c < Channels; ++c) {
        points.clear();
        for (int r = 1; r <= m_rowCount; ++r)
            points.append(QPointF(r - 1, m_chartValues[size_t(c)][size_t(r)]));
        m_series[size_t(c)]->replace(points);
    }
    // Each point's x is its row less one; the X range is at least 0..1.
    m_axisX->setRange(0, qMax(1, m_rowCount - 1));
    ++m_redraws;
}

// ---------------------------------------------------------------- toolbar and export

void FormGraph::Toolbar1_ButtonClick(const QString &key)
{
    QAction *start = ToolbarButton(QStringLiteral("Start"));
    QAction *stop = ToolbarButton(QStringLiteral("Stop"));
    QAction *pause = ToolbarButton(QStringLiteral("Pause"));
    if (key == QLatin1String("Start")) {
        // Start and Stop set the logger's flag and check as a pair, each clearing Pause.
        DataLogger::Buffer().LoggingEnabled = true;
        start->setChecked(true);
        stop->setChecked(false);
        pause->setChecked(false);
    } else if (key == QLatin1String("Stop")) {
        DataLogger::Buffer().LoggingEnabled = false;
        stop->setChecked(true);
        start->setChecked(false);
        pause->setChecked(false);
    } else if (key == QLatin1String("Pause")) {
        // Pause works only while logging runs.
        if (stop->isChecked())
            pause->setChecked(false);
    } else if (key == QLatin1String("Export")) {
        ExportData();
    } else if (key == QLatin1String("Help")) {
        ShowHelp();
    }
    m_toolbar->update();
}

void FormGraph::ExportData()
{
    // Writes rows 1 to Rows of m_chartValues as the last redraws left them, scaled as plotted: one
    // line per row, channels separated by commas, CRLF endings.
    const QString path = Global::WritableFile(QStringLiteral("DataLog.csv"));
    QByteArray out;
    out.reserve(Rows * 40);
    for (int r = 1; r <= Rows; ++r) {
        for (int c = 0; c < Channels; ++c) {
            if (c)
                out += ',';
            out += QByteArray::number(m_chartValues[size_t(c)][size_t(r)]);
        }
        out += "\r\n";
    }
    // Whole or not at all: the old file stays when the write fails. The data
    // folder is made first where it is missing, and a failure says why.
    QString error;
    if (!WholeFile::MakeFolder(QFileInfo(path).absolutePath(), &error) || !WholeFile::Write(path, out, &error)) {
        Global::ShowMessage(
            QStringLiteral("The data could not be exported to %1: %2").arg(PathFunctions::Unbreakable(path), error),
            MessageStyle::OkOnly + MessageStyle::Exclamation, QString());
        return;
    }
    Global::ShowMessage(QStringLiteral("Data was exported to ") + PathFunctions::Unbreakable(path),
                        MessageStyle::OkOnly, QString());
}

void FormGraph::ShowHelp()
{
    Global::RunGuarded([this] { Global::Help().HHDisplayTopicURL(this, kHelpTopic); });
}

// ---------------------------------------------------------------- cursors

void FormGraph::ImageCursorX_MouseDown(int, double x)
{
    // x is the press position inside the cursor label, in twips.
    m_dragging = true;
    m_dragStartX = Vb::RoundHalfEven(x);
}

void FormGraph::ImageCursorX_MouseMove(int index, double x)
{
    if (!m_dragging)
        return;
    // The label moves with the pointer, so x - m_dragStartX is the movement since the last event:
    // pressed at 90 and moved to 150, the cursor goes 60 twips right.
    double left = m_cursorLeft[size_t(index)] + x - m_dragStartX;
    // Kept between the plot's ends and a cursor width apart: with the left cursor at 1000, the
    // right one stops at 1180.
    left = qBound(m_cursorMinLeft, left, m_cursorMaxLeft);
    // The cursors never pass each other.
    if (index == 1)
        left = qMax(left, m_cursorLeft[0] + kCursorWidth);
    else
        left = qMin(left, m_cursorLeft[1] - kCursorWidth);
    m_cursorLeft[size_t(index)] = left;
    PlaceCursors();
    UpdateWindowFromCursors();
}

void FormGraph::ImageCursorX_MouseUp() { m_dragging = false; }

void FormGraph::MSChart1_MouseDown(double x)
{
    m_dragging = true;
    // Both cursors' start positions are saved, and each move places them from these, so the drag
    // offset does not add up over events.
    m_dragStartX = x;
    m_cursorStartLeft = m_cursorLeft;
}

void FormGraph::MSChart1_MouseMove(double x)
{
    if (!m_dragging)
        return;
    const double left0 = m_cursorStartLeft[0] + x - m_dragStartX;
    const double left1 = m_cursorStartLeft[1] + x - m_dragStartX;
    // The pair moves only while both stay strictly inside the bounds; a move past either end
    // leaves both where they were.
    if (left0 > m_cursorMinLeft && left1 < m_cursorMaxLeft) {
        m_cursorLeft = {left0, left1};
        PlaceCursors();
    }
    UpdateWindowFromCursors();
}

void FormGraph::MSChart1_MouseUp() { m_dragging = false; }

void FormGraph::UpdateWindowFromCursors()
{
    // Whole twips, in a double: a chart wider than 32767 twips is no overflow.
    const double w = Vb::RoundHalfEven(m_chartWidth - 2 * kMargin);
    // a is the left cursor's right edge from the plot's left end, b the right cursor's left edge;
    // as fractions of plot width w they give percent tags and rows at 1000 per full width. With w
    // 6000, a 1500 and b 4500: tags 25 and 75, window 250 to 750.
    const double a = Vb::RoundHalfEven(m_cursorLeft[0] + kCursorWidth - kMargin - kChartLeft);
    const double f = a / w;
    m_cursorTag[0] = QString::number(qint64(Vb::RoundHalfEven(f * 100)));
    double s = Vb::RoundHalfEven(f * 1000);
    if (s < 1)
        s = 1;
    // The start is checked against the old end, then the end against the new start, keeping at
    // least three rows: a start of 749 with end 750 becomes 748.
    m_windowStart = s >= m_windowEnd - 2 ? m_windowEnd - 2 : int(s);
    const double b = Vb::RoundHalfEven(m_cursorLeft[1] - kChartLeft - kMargin);
    const double g = b / w;
    m_cursorTag[1] = QString::number(qint64(Vb::RoundHalfEven(g * 100)));
    double e = Vb::RoundHalfEven(g * 1000);
    if (e < 1)
        e = 1;
    // The end is capped at Rows only when it comes from the cursor.
    m_windowEnd = e > m_windowStart + 2 ? qMin(int(e), Rows) : m_windowStart + 2;
    // Redrawn at the next tick even while logging is stopped.
    m_forceRefresh = true;
}

void FormGraph::CursorsFromTags()
{
    bool ok0 = false, ok1 = false;
    // The tags are percents; a non-numeric tag leaves the cursors where they are.
    const double t0 = m_cursorTag[0].toDouble(&ok0);
    const double t1 = m_cursorTag[1].toDouble(&ok1);
    if (!ok0 || !ok1)
        return;
    const double w = m_chartWidth - 2 * kMargin;
    // The inverse of UpdateWindowFromCursors: tag 25 with w 6000 puts the left cursor at 480 +
    // 1500 + 270 - 180 = 2070 twips.
    m_cursorLeft[0] = kChartLeft + t0 * w / 100 + kMargin - kCursorWidth;
    m_cursorLeft[1] = kChartLeft + t1 * w / 100 + kMargin;
    PlaceCursors();
}

void FormGraph::PlaceCursors()
{
    for (int i = 0; i < 2; ++i)
        m_cursors[size_t(i)]->move(Px(m_cursorLeft[size_t(i)]), 0);
}

// ---------------------------------------------------------------- layout and events

void FormGraph::Layout()
{
    // In twips; the chart keeps its last width or height when the window leaves no positive one.
    const double width = double(this->width()) * kPixel;
    const double height = double(this->height()) * kPixel;
    if (width > 900)
        m_chartWidth = width - 900;
    if (kPanelHeight + 700 < height)
        m_chartHeight = height - kPanelHeight - 700;
    m_chartView->setGeometry(Px(kChartLeft), 0, Px(m_chartWidth), Px(m_chartHeight));
    // A long scale ("-32767") reaches over the chart's empty margin, left of
    // its plot.
    const int labelWidth = Px(kChartLeft + kMargin) - 2;
    m_labelScale[0]->setGeometry(0, 0, labelWidth, Px(285));
    m_labelScale[2]->setGeometry(0, Px(m_chartHeight - 400), labelWidth, Px(285));
    m_labelScale[1]->setGeometry(0, (m_labelScale[0]->y() + m_labelScale[2]->y()) / 2, labelWidth, Px(285));

    // From the bottom up: the status bar, then Picture1 with the toolbar, Unipolar box and scale
    // boxes, with the chart over the rest.
    const int statusTop = this->height() - Px(kStatusHeight);
    m_statusBar->setGeometry(0, statusTop, this->width(), Px(kStatusHeight));
    // Each channel gets an equal column, shared by its status panel and the scale frame above it.
    const int panelWidth = this->width() / Channels;
    for (int c = 0; c < Channels; ++c)
        m_panels[size_t(c)]->setGeometry(c * panelWidth, 0, panelWidth, Px(kStatusHeight));
    m_picture1->setGeometry(0, statusTop - Px(kPanelHeight), this->width(), Px(kPanelHeight));
    m_line1->setGeometry(0, Px(180), this->width(), 2);
    const QSize toolbarSize = m_toolbar->sizeHint();
    m_toolbar->setGeometry(this->width() / 2 - toolbarSize.width() / 2, Px(240), toolbarSize.width(), Px(630));
    m_checkUnipolar->setGeometry(Px(240), Px(480), Px(1300), Px(285));
    for (int c = 0; c < Channels; ++c) {
        QFrame *frame = m_frames[size_t(c)];
        frame->setGeometry(c * panelWidth, Px(840), panelWidth, Px(615));
        QLabel *label = m_labelMaxScale[size_t(c)];
        // A label wider than 500 twips in the current font pushes the box right, and the box keeps
        // at least 20 pixels.
        label->setGeometry(Px(60), Px(165), qMax(Px(500), label->sizeHint().width()), Px(285));
        const int boxLeft = qMax(Px(600), label->geometry().right() + 5);
        m_textValueScale[size_t(c)]->setGeometry(boxLeft, Px(150), qMax(20, panelWidth - boxLeft - Px(100)), Px(315));
    }
    // The bounds match the positions of tags 0 and 100; rebuilding the cursors from their percents
    // keeps their place in the plot at the new width.
    m_cursorMinLeft = kChartLeft + kMargin - kCursorWidth;
    m_cursorMaxLeft = kChartLeft + m_chartWidth - kMargin;
    CursorsFromTags();
}

QSize FormGraph::LeastSize() const
{
    // The panels share the width equally, so the widest panel text times Channels is needed, never
    // under 7000 twips; the height is fixed at 3500.
    int panel = 0;
    for (const QLabel *p : m_panels) {
        // The text between the panel's frame and its indent on both sides.
        const int indent = p->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
        panel = qMax(panel, p->fontMetrics().horizontalAdvance(p->text()) + 2 * (p->frameWidth() + indent) + 2);
    }
    return {qMax(Px(7000), Channels * panel), Px(3500)};
}

void FormGraph::GrowTo(const QSize &least)
{
    // The window keeps the least size from then on; a frame smaller than
    // that scrolls it.
    if (minimumSize() == least)
        return;
    // Returning while unchanged keeps resizeEvent from setting the same minimum again on every
    // resize.
    setMinimumSize(least);
    auto *frame = ChildFrame::Of(this);
    // A top-level window grows itself; inside an MDI area the frame grows by the decoration too
    // and is then fitted back into its area.
    if (!frame) {
        resize(size().expandedTo(least));
        return;
    }
    // Grown by a new channel's name, the frame grows with it as far as its area holds it.
    const QSize wanted = least + frame->Decoration();
    if (frame->size().expandedTo(wanted) != frame->size()) {
        frame->resize(frame->size().expandedTo(wanted));
        if (frame->mdiArea() && frame->isVisible())
            WindowFit::FitInside(frame, frame->mdiArea());
    }
}

void FormGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A minimised window's size says nothing about the layout, so nothing moves.
    if (isMinimized())
        return;
    // Rechecked on every resize, since the panel texts decide the least size.
    GrowTo(LeastSize());
    Layout();
}

void FormGraph::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the graph's help topic from anywhere in the form.
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FormGraph::eventFilter(QObject *watched, QEvent *event)
{
    // On a cursor label, press, move and release are taken to drive the drag; other events go on
    // to the label.
    for (int i = 0; i < 2; ++i) {
        if (watched != m_cursors[size_t(i)])
            continue;
        if (event->type() == QEvent::MouseButtonPress)
            ImageCursorX_MouseDown(i, static_cast<QMouseEvent *>(event)->position().x() * kPixel);
        else if (event->type() == QEvent::MouseMove)
            Global::RunGuarded(
                [&] { ImageCursorX_MouseMove(i, static_cast<QMouseEvent *>(event)->position().x() * kPixel); });
        else if (event->type() == QEvent::MouseButtonRelease)
            ImageCursorX_MouseUp();
        else
            return false;
        return true;
    }
    for (int c = 1; c <= Channels; ++c) {
        if (watched == Panel(c)) {
            // Only mouse events are read as such; the panel sees every other kind too.
            if (event->type() == QEvent::MouseButtonPress) {
                // The release runs the click, with the button noted here at the press.
                m_lastPanelButton = static_cast<QMouseEvent *>(event)->button() == Qt::RightButton ? 2 : 1;
            } else if (event->type() == QEvent::MouseButtonRelease) {
                const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
                Global::RunGuarded([&] { StatusBar1_PanelClick(c, m_lastPanelButton, at); });
            } else if (event->type() == QEvent::MouseButtonDblClick) {
                Global::RunGuarded([&] { StatusBar1_PanelDblClick(c); });
            } else {
                return false;
            }
            return true;
        }
        if (watched != TextValueScale(c))
            continue;
        QLineEdit *box = TextValueScale(c);
        switch (event->type()) {
        case QEvent::FocusIn:
            // Queued, so the select-all runs after the focus event has been handled.
            QMetaObject::invokeMethod(
                box, [box] { TextBoxFunctions::SelectAllText(box); }, Qt::QueuedConnection);
            break;
        case QEvent::MouseButtonPress:
            // A click selects the box's channel and shows its scale on the labels; the box still
            // gets the press.
            Global::RunGuarded([&] { TextValueScale_Click(c); });
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Taken here, so the line edit does not handle Enter as well.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Global::RunGuarded([&] { TextValueScale_KeyPress(c); });
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // A focus-out that arrives while ValidateScale runs does nothing, so the check never
            // runs inside itself.
            if (m_validating)
                break;
            // The focus stays while the entry is refused, when it goes to another control of this window.
            QWidget *next = QApplication::focusWidget();
            const bool inside = next && next != box && isAncestorOf(next);
            if (inside && box->isModified()) {
                m_validating = true;
                bool ok = true;
                Global::RunGuarded([&] { ok = ValidateScale(c); });
                m_validating = false;
                if (!ok) {
                    box->setFocus();
                    box->selectAll();
                    return false;
                }
            }
            // Applied when leaving for outside this form too; ApplyScaleEntry checks the range
            // itself.
            Global::RunGuarded([&] { ApplyScaleEntry(c); });
            break;
        }
        default:
            break;
        }
        // The line edit still handles the event as usual.
        return false;
    }
    // Events of any other watched object go to the base class.
    return QWidget::eventFilter(watched, event);
}

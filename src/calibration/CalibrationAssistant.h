#pragma once
// The window every calibration assistant shares: a tab strip with one tab per
// step and a picture telling each step's state, one page per step of which
// only the current one is shown and enabled, "<< Previous", "Next>>" and
// "Close", the offer to go online at opening, the last step's "Make
// Parameters Permanent?", the controls that work only online, the live
// parameter rows (value, volts, Up/Down with press-and-hold), the I/O
// discovery that gives the rows their parameters, the capture buttons, the
// loadcell calculation and the calibration entries kept with the device.
//
// An assistant derives from it with its AssistantDesign, builds its steps'
// own content on Page(n) in its constructor, then calls Open(). It overrides
// only the hooks it needs.
//
// The window keeps the device that was current at its opening and reads and
// writes that device only; when that device is removed it writes nothing more
// and says so once. Every way of closing saves the entries first.

#include "AssistantDesign.h"
#include "CalcBoxes.h"
#include "IODiscovery.h"
#include "ProgramEndWindow.h"

#include <QPointer>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class BoxRecalc;
class CalibrationTabStrip;
class ClassArvexQXDevices;
class ClassQXPID;
class HoldButton;
class ParamTextBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QScrollArea;
class QTimer;

class CalibrationAssistant : public QWidget, public ProgramEndWindow
{
    Q_OBJECT
public:
    ~CalibrationAssistant() override;

    // What the assistants need of the main window; the application installs them.
    struct MainCommands
    {
        // Starts going online (called only while offline).
        std::function<int()> toggleComStatus;
        // Makes the current device's parameters permanent, asking first unless
        // skipMessage; returns once the command has begun. `done(true)` once it
        // has ended (declined, saved or failed, each told); `done(false)` when
        // it was refused before any question (another device command runs).
        std::function<void(bool skipMessage, std::function<void(bool)> done)> makeParamsPerm;
        // Shows a topic of the program's help.
        std::function<void(QWidget *owner, const QString &topic)> showHelpTopic;
    };
    static void SetMainCommands(const MainCommands &commands);

    // One window per assistant class: brings an open one to the front, or
    // makes and shows a new one (inside `area` when given).
    template <class T>
    static T *Show(QMdiArea *area);
    // The assistant windows open now.
    static QList<CalibrationAssistant *> OpenAssistants();
    // Shows a new window, as a child window of `area` when given.
    static void Present(CalibrationAssistant *window, QMdiArea *area);
    // Brings an open window to the front with the focus.
    static void Focus(CalibrationAssistant *window);

    const Assistant::AssistantDesign &Design() const { return m_design; }
    ClassArvexQXDevices &Devices() const { return *m_devices; }
    // The key of the device current at the opening.
    QVariant DeviceKey() const { return m_key; }
    // That device, looked up afresh; nullptr once it has gone (said once).
    ClassQXPID *Device();
    // The same without a word when it has gone.
    ClassQXPID *FindDevice() const;
    // True while the main serial port is open.
    static bool IsOnline();

    // ---- controls
    // A control of the window by name; nullptr when there is none.
    QWidget *Control(const QString &name) const;
    template <class T>
    T *ControlAs(const QString &name) const
    {
        return qobject_cast<T *>(Control(name));
    }
    CalibrationTabStrip *TabStrip() const { return m_tabs; }
    // The tab strip and the pages, which scroll when the window must be
    // smaller than they are; the navigation stays below them.
    QScrollArea *Steps() const { return m_steps; }
    // Makes the window no larger than `room`: the pages as wide as there is
    // room for (their texts and the tab rows wrapping), down to the least
    // their content needs; the steps scroll where they are still taller or
    // wider, the navigation kept in view. As large as its design where that fits.
    void FitInto(const QSize &room);
    // The page of step n (fraSteps(n)), from 1.
    QGroupBox *Page(int tab) const;
    // btnNav: 0 "Close", 1 "Next>>", 2 "<< Previous".
    QPushButton *NavButton(int index) const;
    QPushButton *MakeParamsPermButton() const { return m_makePerm; }
    // Where controls the design does not place wait, out of sight.
    QWidget *Parking() const { return m_parking; }
    // Puts a control at a place of the design (see Assistant::Place).
    void PlaceControl(QWidget *control, const Assistant::Place &place) const;
    QTimer *TimerUpdateScreen() const { return m_tmrUpdateScreen; }
    QTimer *TimerAdjParamUp() const { return m_tmrAdjParamUp; }
    QTimer *TimerAdjParamDn() const { return m_tmrAdjParamDn; }

    // ---- rows
    int RowCount() const { return int(m_rows.size()); }
    // nullptr for an index without controls.
    QLabel *RowLabel(int row) const;
    ParamTextBox *RowBox(int row) const;
    QLabel *VoltsLabel(int row) const;
    QLineEdit *VoltsBox(int row) const;
    HoldButton *UpButton(int row) const;
    HoldButton *DownButton(int row) const;
    // The number the row's label carries ("" while untagged).
    QString RowTag(int row) const;
    // The parameter the row reads and writes; IODiscovery::NoParam when none.
    int RowParam(int row) const;

    // ---- the opening's discovery
    const IODiscovery::Result &IO() const { return m_io; }
    // The connection parameter found for a function entry; 0 when none.
    int FunctionIO(int entry) const;
    bool CheckFailed() const { return m_io.failed; }

    // ---- the frame
    int LastShownStep() const { return m_lastShownStep; }
    void ShowStep(int step);
    void EnableOnlineControls(bool enabled);
    void SaveCalEntries();
    void LoadCalEntries();

    // The loadcell's force ratio; kept for the program's run, per assistant.
    double ForceRatio() const;
    void SetForceRatio(double ratio);

    // ---- events
    void tcCalc_TabSelected(int tab);
    void btnNav_Click(int index);
    void btnMakeParamsPerm_Click();
    // Shows a topic of the help for this window; F1 anywhere in the window
    // shows the design's own page.
    void ShowHelpTopic(const QString &topic);
    void tmrUpdateScreen_Timer();
    void txtCal_Click(int row);
    void txtCal_KeyPress(int row, int key);
    void cmdAdjParam_MouseDown(int row, bool up);
    void cmdAdjParam_Click(int row, bool up);
    void cmdAdjParam_MouseUp(bool up);
    void tmrAdjParamUp_Timer();
    void tmrAdjParamDn_Timer();
    // A capture button by name ("btnCal(4)").
    void Capture_Click(const QString &button);
    void btn100LoadcellCal_Click();
    void btnSwapBiasGain_Click();

    // ---- the loadcell calculation
    // Full load and calibrating force to ratio, max status value and voltage.
    void LoadcellCompute();
    // The full load force takes the text of its source box.
    void CopyFullLoad();
    // The suggestion from the present status and the red marking.
    void LoadcellTick();

    // Runs one statement; an error in it is skipped without a message.
    static void Quietly(const std::function<void()> &statement);

protected:
    // Builds the frame (tabs, pages, navigation, the finish button) and the
    // rows, parked until placed; the assistant then builds its steps' content
    // (laying the rows out where they belong) and calls Open().
    CalibrationAssistant(const Assistant::AssistantDesign &design, QWidget *parent = nullptr,
                         ClassArvexQXDevices *devices = nullptr);

    // The opening: the captures and loadcell boxes, Arrange(), the window
    // laid out for its content, the online prompt, step 1, the discovery
    // with its message, the rows' tags, the entries, LastOpeningStep(), then
    // the screen timer.
    void Open();

    // ---- hooks
    // After the machinery's controls exist, before anything is shown.
    virtual void Arrange() {}
    // The check of the tab being left by Next; false keeps the step.
    virtual bool ValidateStep(int tab);
    // Places the diameter-method frame; its index (0..4) chooses the focus.
    virtual int ShowDiameterMethod() { return 0; }
    // The step's own action when it is shown, before the focus moves.
    virtual void OnShowStep(int tab) { (void)tab; }
    // The last step of the opening.
    virtual void LastOpeningStep() {}
    // One tick of the screen timer. By default: online controls, rows, every
    // volts group in order, the loadcell's tick.
    virtual void Tick();
    // The assistant's own work around row i within RefreshRows.
    virtual void BeforeRow(int row) { (void)row; }
    virtual void AfterRow(int row) { (void)row; }
    // Every way of closing, after the entries are saved; the program's
    // shut-down closes the window once its questions are answered, before
    // the connection ends.
    virtual void BeforeClose() {}
    // The program's end asks nothing here: the entries go into the device
    // before its save question (and stay there, as a navigation click would
    // leave them, should the end be cancelled).
    bool AskAtEnd() override;
    // Before the parameters are made permanent; `then(true)` goes on to the
    // command, `then(false)` ends without it (told why); not called when the
    // window goes first.
    virtual void BeforeMakePermanent(std::function<void(bool goOn)> then) { then(true); }

    // ---- pieces of a tick
    // Every row in ascending order: BeforeRow, the linked-parameter rule, the refresh, AfterRow.
    void RefreshRows();
    // The four statements of one row's refresh.
    void RefreshRow(int row);
    // The linked-parameter rule of one row (Up/Down hidden while a link drives it).
    void ApplyLinkedRule(int row);
    // The volts boxes of group g of the design.
    void RefreshVolts(int group);

    // ---- the assistant's calculation boxes txtCalc(i)
    QLineEdit *CalcBox(int i) const;
    // The change rule over txtCalc(0..count-1), wired to their edits.
    std::unique_ptr<BoxRecalc> WireRecalc(int count, CalcBoxes::Rule rule, std::function<void()> afterWrite = {});
    // The text of the named box; empty when there is none.
    QString TextOf(const QString &name) const;

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Row
    {
        QLabel *label = nullptr;
        ParamTextBox *box = nullptr;
        QLabel *voltsLabel = nullptr;
        QLineEdit *volts = nullptr;
        HoldButton *up = nullptr;
        HoldButton *down = nullptr;
        QString tag;
        int param = IODiscovery::NoParam;
    };

    void BuildFrame();
    void BuildRows();
    // Finds the least and the design width of the pages, then lays the
    // window out for its design size (FitInto).
    void FitToContent();
    // Fits the child window into its area's view.
    void FitArea();
    // Lays the window out for its frame, as the frame was sized (tiled, cascaded).
    void FitFrame();
    // Lays the window out for `room`; taller than that, for the room its
    // frame's scroll bar leaves it.
    void FitWithin(const QSize &room);
    // Lays the tab strip and the pages out with pages `pageWidth` wide;
    // returns the size of what scrolls.
    QSize LayOutSteps(int pageWidth);
    // A step's two columns side by side, or the right one below the left.
    static void SetColumnsSideBySide(QWidget *page, bool sideBySide);
    void BuildCaptures();
    void BuildLoadcell();
    void TagRows();
    void AskToGoOnline();
    void GiveFocus(const Assistant::FocusRule &rule);
    void CloseWindow();
    // Entries saved and BeforeClose run, once.
    void Closing();
    void HoldTick(bool up);
    // Writes a value into a row's parameter; false when the row has none.
    bool WriteRow(int row, qint32 value);
    QLineEdit *Box(const QString &name) const;

    Assistant::AssistantDesign m_design;
    ClassArvexQXDevices *m_devices = nullptr;
    QVariant m_key;
    bool m_deviceGoneSaid = false;
    bool m_closed = false;

    CalibrationTabStrip *m_tabs = nullptr;
    QScrollArea *m_steps = nullptr;
    QVector<QGroupBox *> m_pages; // [0] unused
    QRect m_pageRect;             // where the shown page stands
    int m_leastPageWidth = 0;     // what the widest step's content needs
    int m_designPageWidth = 0;    // the pages' width when there is room
    QVector<QPushButton *> m_nav;
    QPushButton *m_makePerm = nullptr;
    // From Make Parameters Permanent's click until the command has ended.
    bool m_makingPermanent = false;
    QWidget *m_parking = nullptr;
    QTimer *m_tmrUpdateScreen = nullptr;
    QTimer *m_tmrAdjParamUp = nullptr;
    QTimer *m_tmrAdjParamDn = nullptr;

    QVector<Row> m_rows;
    IODiscovery::Result m_io;
    int m_lastShownStep = 0;

    // Press-and-hold, shared by all rows and both directions.
    int m_holdParam = IODiscovery::NoParam;
    qint16 m_holdTicks = 0;
    bool m_holdStepped = false;
    QPointer<QMdiArea> m_area;
    QPointer<QObject> m_areaObject; // the same, for the event filter
    bool m_fitQueued = false;
    bool m_frameFitQueued = false;
    bool m_fitting = false; // while the window sizes its own frame
    // The frame takes the area's room as the area changes, until it is given another size.
    bool m_followsArea = true;
};

template <class T>
T *CalibrationAssistant::Show(QMdiArea *area)
{
    T *open = nullptr;
    for (CalibrationAssistant *w : OpenAssistants())
        if ((open = qobject_cast<T *>(w)))
            break;
    if (!open) {
        open = new T;
        Present(open, area);
    } else {
        Focus(open);
    }
    return open;
}

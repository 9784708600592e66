/*
 * Builds a reusable modal editor whose controls are all made once in the constructor and kept
 * hidden. SetupForm picks one editor, either by mode (two-word or volts) or by the unit code of
 * the parameter's attributes, and lays out, sizes and fills it. Each editor's signal writes the
 * raw entry into m_enteredText, so only the last change counts. OK passes that text and the device
 * limits to CheckEntry: a bad entry shows a message and refocuses, a good one is stored and the
 * window hides. Cancel, close and reject set m_cancel; ShowModal treats a window still visible
 * afterwards as cancelled.
 */
#include "FormModifyValue.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "ClassQXPIDConflicts.h"
#include "Global.h"
#include "GlobalValueText.h"
#include "HelpKey.h"
#include "ModifyValueRules.h"
#include "ParameterNumbers.h"
#include "TextBoxFunctions.h"
#include "Twips.h"
#include "WindowFit.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace ModifyValueRules;

namespace {

// The frame and caption that the outer sizes include.
constexpr int FrameTwips = 60;
constexpr int CaptionTwips = 300;

// Tops of the Max, Min and New Value rows; only index 2 takes input.
constexpr int ValueTop[3] = {60, 405, 780};
const QPoint DesignOK(480, 1200);
const QPoint DesignCancel(1860, 1200);
const QSize ButtonSize(1335, 615);

QRect OptionPlace(int top) { return QRect(60, top, 3735, 240); }
// Option i's top in the default layout, e.g. option 22 at 60 + 240 × 22 = 5340.
int OptionDesignTop(int index) { return 60 + 240 * index; }

FormModifyValue::ModalRunner &Runner()
{
    // One runner shared by all windows, made on first use.
    static FormModifyValue::ModalRunner runner;
    return runner;
}

} // namespace

FormModifyValue::FormModifyValue(QWidget *parent) : QDialog(parent)
{
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    HelpKey::Install(this, QStringLiteral("html\\Enter New Value.htm"));

    m_combo = new QComboBox(this);
    m_combo->setGeometry(Twips::Px(QRect(240, 120, 4095, 315)));
    m_combo->setMaxVisibleItems(20);
    // Clearing or filling the list gives index -1, which is ignored.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ComboParameterSelect_Click();
    });
    // activated also fires when the user picks the item already selected, which
    // currentIndexChanged does not.
    connect(m_combo, &QComboBox::activated, this, [this] { ComboParameterSelect_Click(); });

    m_optionGroup = new QButtonGroup(this);
    // All OptionCount buttons exist from the start; each layout places and shows only the first n.
    for (int i = 0; i < OptionCount; ++i) {
        auto *option = new QRadioButton(this);
        option->setGeometry(Twips::Px(OptionPlace(OptionDesignTop(i))));
        m_optionGroup->addButton(option, i);
        // Only the button being ticked records its index; the untick of the old one is ignored.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
        m_options.append(option);
    }

    static const char *captions[3] = {"Max Value", "Min Value", "New Value"};
    for (int k = 0; k < 3; ++k) {
        auto *label = new QLabel(QString::fromLatin1(captions[k]), this);
        label->setGeometry(Twips::Px(QRect(660, ValueTop[k], 855, 285)));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_labelValue.append(label);
        auto *box = new QLineEdit(this);
        box->setGeometry(Twips::Px(QRect(1560, ValueTop[k], 1155, 285)));
        box->setEnabled(k == 2);
        // The filter selects all text when a box takes focus.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] { TextValue_Change(); });
        m_textValue.append(box);
        auto *units = new QLabel(this);
        units->setGeometry(Twips::Px(QRect(2760, ValueTop[k], 1200, 285)));
        units->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_labelUnits.append(units);
    }

    m_commandOK = new QPushButton(QStringLiteral("OK"), this);
    // Enter presses OK; with auto-default off, focusing Cancel does not take Enter from it.
    m_commandOK->setDefault(true);
    m_commandOK->setAutoDefault(false);
    // Set can throw, so OK runs inside Global::RunGuarded.
    connect(m_commandOK, &QPushButton::clicked, this, [this] { Global::RunGuarded([this] { CommandOK_Click(); }); });
    m_commandCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_commandCancel->setAutoDefault(false);
    connect(m_commandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
    PlaceButtons(DesignOK, DesignCancel);

    HideEditors();
    SetWindowSize(QSize(4080, 2460));
}

FormModifyValue::~FormModifyValue() = default;

ClassQXPID &FormModifyValue::Set() const
{
    // Throws when there is no device collection or it has no item for m_device.
    ClassQXPID *device = m_deviceType ? m_deviceType->Item(m_device) : nullptr;
    if (!device)
        throw AppError::InvalidCall(QStringLiteral("FormModifyValue"));
    return *device;
}

// ---------------------------------------------------------------- layout

void FormModifyValue::HideEditors()
{
    m_combo->hide();
    for (QRadioButton *o : m_options)
        o->hide();
    for (int k = 0; k < 3; ++k) {
        m_labelValue[k]->hide();
        m_textValue[k]->hide();
        m_labelUnits[k]->hide();
    }
}

void FormModifyValue::SetWindowSize(const QSize &outerTwips)
{
    m_designSize = outerTwips;
    // Outer 4080 by 2460 twips leaves 3960 by 2040 inside: two frames off each side, and the
    // caption off the height.
    setFixedSize(
        Twips::Px(QSize(outerTwips.width() - 2 * FrameTwips, outerTwips.height() - 2 * FrameTwips - CaptionTwips)));
}

void FormModifyValue::PlaceButtons(const QPoint &ok, const QPoint &cancel)
{
    m_commandOK->setGeometry(Twips::Px(QRect(ok, ButtonSize)));
    m_commandCancel->setGeometry(Twips::Px(QRect(cancel, ButtonSize)));
    // Long option texts pass under the buttons, never over them.
    m_commandOK->raise();
    m_commandCancel->raise();
}

void FormModifyValue::SetOptionCaptions(int n, int code)
{
    // Never past the buttons that exist, whatever n is.
    for (int i = 0; i < n && i < OptionCount; ++i)
        m_options[i]->setText(m_deviceType->Units(code, i));
}

// Ticks the option of the value when it is one of those shown; else none.
void FormModifyValue::TickOption(qint32 value, int shown)
{
    // An exclusive group cannot untick its ticked button, so exclusivity is off while all are
    // cleared, with signals blocked.
    m_optionGroup->setExclusive(false);
    for (QRadioButton *o : m_options) {
        const QSignalBlocker quiet(o);
        o->setChecked(false);
    }
    m_optionGroup->setExclusive(true);
    for (int i = 0; i < shown && i < OptionCount; ++i)
        m_options[i]->show();
    // Value 1 with two shown ticks option 1, whose handler sets the entry to "1"; value 7 with
    // five shown ticks none and the entry stays empty.
    if (value >= 0 && value < shown && value < OptionCount)
        m_options[value]->setChecked(true); // its Click takes the value
}

void FormModifyValue::LayOutTwoOption(qint32 currentValue)
{
    SetWindowSize(QSize(2760, 2000));
    m_options[0]->setGeometry(Twips::Px(OptionPlace(480)));
    m_options[1]->setGeometry(Twips::Px(OptionPlace(840)));
    PlaceButtons(QPoint(1080, 120), QPoint(1080, 840));
    TickOption(currentValue, 2);
}

void FormModifyValue::LayOutThreeOption(qint32 currentValue)
{
    SetWindowSize(QSize(3000, 2000));
    const int tops[3] = {380, 680, 980};
    for (int i = 0; i < 3; ++i)
        m_options[i]->setGeometry(Twips::Px(OptionPlace(tops[i])));
    PlaceButtons(QPoint(1080, 120), QPoint(1080, 840));
    TickOption(currentValue, 3);
}

void FormModifyValue::LayOutOptionsAtDesign(int n, qint32 currentValue, const QSize &size, const QPoint &ok,
                                            const QPoint &cancel)
{
    SetWindowSize(size);
    for (int i = 0; i < n && i < OptionCount; ++i)
        m_options[i]->setGeometry(Twips::Px(OptionPlace(OptionDesignTop(i))));
    PlaceButtons(ok, cancel);
    TickOption(currentValue, n);
}

void FormModifyValue::LayOutOptionList(int n, qint32 currentValue, int width)
{
    const int w = width == 0 ? 2760 : width;
    // Height grows 240 twips per option beyond four, e.g. six options give 2480; the buttons sit
    // 1680 from the right, so width 2760 puts them at 1080.
    LayOutOptionsAtDesign(n, currentValue, QSize(w, (n - 4) * 240 + 2000), QPoint(w - 1680, 120),
                          QPoint(w - 1680, 840));
}

void FormModifyValue::LayOutPicker()
{
    SetWindowSize(QSize(4485, 1800));
    m_combo->setGeometry(Twips::Px(QRect(240, 120, 4095, 315)));
    m_combo->show();
    PlaceButtons(QPoint(DesignOK.x(), 600), QPoint(DesignCancel.x(), 600));
    // Fetches the parameters the picker may offer for this tag and which one is current.
    const ClassQXPID::ParameterChoices choices = Set().AddValidSourceDestinationParameters(m_paramTag);
    {
        // Only the selection speaks: filling raises no choice.
        const QSignalBlocker quiet(m_combo);
        m_combo->clear();
        m_combo->addItems(choices.items);
        m_combo->setCurrentIndex(-1);
    }
    // A negative index leaves nothing selected and the entry empty.
    if (choices.selectedIndex >= 0)
        m_combo->setCurrentIndex(choices.selectedIndex); // its Click takes the number
}

void FormModifyValue::LayOutNumeric()
{
    SetWindowSize(QSize(4080, 2460));
    for (int k = 0; k < 3; ++k) {
        m_labelValue[k]->show();
        m_textValue[k]->show();
        m_labelUnits[k]->show();
    }
    PlaceButtons(DesignOK, DesignCancel);
}

void FormModifyValue::FillNumeric(const QString &max, const QString &min, const QString &value, const QString &units)
{
    // The same units follow all three rows.
    for (QLabel *u : m_labelUnits)
        u->setText(units);
    m_textValue[0]->setText(max);
    m_textValue[1]->setText(min);
    m_textValue[2]->setText(value);
    // The entry starts as the value shown, even when the box's text did not change.
    m_enteredText = m_textValue[2]->text();
}

void FormModifyValue::LayOutFor(int code, qint32 currentValue)
{
    // EditorFor maps the unit code to a layout, and for lists to their entry count and width.
    const Editor editor = EditorFor(code);
    switch (editor.layout) {
    case Layout::Picker:
        LayOutPicker();
        break;
    case Layout::TwoOption:
        SetOptionCaptions(2, code);
        LayOutTwoOption(currentValue);
        break;
    case Layout::ThreeOption:
        SetOptionCaptions(3, code);
        LayOutThreeOption(currentValue);
        break;
    case Layout::BaudRate:
        SetOptionCaptions(5, code);
        LayOutOptionsAtDesign(5, currentValue, QSize(3000, 2400), QPoint(1080, 240), QPoint(1080, 960));
        break;
    case Layout::FiveOption:
        SetOptionCaptions(5, code);
        LayOutOptionsAtDesign(5, currentValue, QSize(3705, 2115), QPoint(2100, 180), QPoint(2100, 840));
        break;
    case Layout::List:
        SetOptionCaptions(editor.entries, code);
        LayOutOptionList(editor.entries, currentValue, editor.width);
        break;
    case Layout::Numeric: {
        ClassQXPID &device = Set();
        const qint32 attributes = device.ParamAttributes(m_paramTag);
        LayOutNumeric();
        // One-word values are formatted with 0 as the high word.
        FillNumeric(Global::FormatParamValue(device.ParamMax(m_paramTag), attributes, 0),
                    Global::FormatParamValue(device.ParamMin(m_paramTag), attributes, 0),
                    Global::FormatParamValue(currentValue, attributes, 0), m_deviceType->GetUnits(attributes));
        break;
    }
    }
}

void FormModifyValue::SetupForm(qint32 CurrentValue, std::optional<int> TwoTag, qint32 CurrentValue2)
{
    ClassQXPID &device = Set();
    const qint32 attributes = device.ParamAttributes(m_paramTag);
    const int code = UnitCodeOf(attributes);
    // The window is reused, so each use starts with no entry and neither mode.
    m_enteredText.clear();
    m_twoWordMode = false;
    m_voltsMode = false;
    HideEditors();
    const QString number = QString::number(m_paramTag);

    if (TwoTag && *TwoTag == 1) {
        m_twoWordMode = true;
        // The two-word entry is numeric whatever the unit code, so that what
        // OK reads is always what the window shows.
        LayOutNumeric();
        // Each value joins its low word from m_paramTag with its high word from m_paramTag2.
        FillNumeric(Global::FormatParamValue(device.ParamMax(m_paramTag), attributes, device.ParamMax(m_paramTag2)),
                    Global::FormatParamValue(device.ParamMin(m_paramTag), attributes, device.ParamMin(m_paramTag2)),
                    Global::FormatParamValue(CurrentValue, attributes, CurrentValue2),
                    m_deviceType->GetUnits(attributes));
        // For example, tag 40 gives the title "Enter New Value (40, 41)".
        setWindowTitle(QStringLiteral("Enter New Value (%1, %2)").arg(m_paramTag).arg(m_paramTag + 1));
    } else if (TwoTag && *TwoTag == 2) {
        m_voltsMode = true;
        LayOutNumeric();
        // Counts are shown as volts text, and OK reads the entry back in volts mode.
        FillNumeric(CountToVoltsText(device.ParamMax(m_paramTag)), CountToVoltsText(device.ParamMin(m_paramTag)),
                    CountToVoltsText(CurrentValue), QStringLiteral("Volts"));
        setWindowTitle(QStringLiteral("Enter New Value"));
    } else {
        // One parameter (and, as no caller passes one, any other mode).
        LayOutFor(code, CurrentValue);
        // The caption comes from the same EditorFor entry that chose the layout.
        setWindowTitle(EditorFor(code).caption + QStringLiteral(" (") + number + QLatin1Char(')'));
    }
    WindowFit::WidenToCaption(this);
}

// ---------------------------------------------------------------- events

void FormModifyValue::Form_Activate()
{
    // Each show starts as not cancelled; only Cancel, close or reject set it back.
    m_cancel = false;
    // isVisibleTo asks whether the box shows with the window, which holds during showEvent.
    if (m_textValue[2]->isVisibleTo(this))
        m_textValue[2]->setFocus();
}

void FormModifyValue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void FormModifyValue::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar counts as Cancel.
    CommandCancel_Click();
    event->accept();
}

// Escape and other rejections go through Cancel and hide the window.
void FormModifyValue::reject() { CommandCancel_Click(); }

bool FormModifyValue::eventFilter(QObject *watched, QEvent *event)
{
    // Only the value boxes install this filter, so only they select all on focus.
    if (event->type() == QEvent::FocusIn)
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            TextBoxFunctions::SelectAllText(box);
    return QDialog::eventFilter(watched, event);
}

void FormModifyValue::TextValue_Change() { m_enteredText = m_textValue[2]->text(); }

void FormModifyValue::Option1_Click(int index) { m_enteredText = QString::number(index); }

void FormModifyValue::ComboParameterSelect_Click()
{
    const QString item = m_combo->currentText();
    // The number is the text before the first space, e.g. "120 Output" gives "120"; an item with
    // no space is taken whole.
    const int blank = int(item.indexOf(QLatin1Char(' ')));
    m_enteredText = blank < 0 ? item : item.left(blank);
}

QWidget *FormModifyValue::EntryControl() const
{
    // The picker is checked first, then the value box, then the ticked option, then the first
    // option shown, and OK last.
    if (m_combo->isVisibleTo(this))
        return m_combo;
    if (m_textValue[2]->isVisibleTo(this))
        return m_textValue[2];
    if (QAbstractButton *ticked = m_optionGroup->checkedButton(); ticked && ticked->isVisibleTo(this))
        return ticked;
    for (QRadioButton *o : m_options)
        if (o->isVisibleTo(this))
            return o;
    return m_commandOK;
}

void FormModifyValue::FocusEntry() { EntryControl()->setFocus(); }

void FormModifyValue::Accept(qint32 value, qint32 value2)
{
    // Accept stores results and clears both modes before hiding; m_cancel stays false from the
    // show.
    m_newParamValue = value;
    m_newParamValue2 = value2;
    m_twoWordMode = false;
    m_voltsMode = false;
    hide();
}

void FormModifyValue::CommandOK_Click()
{
    ClassQXPID &device = Set();
    const qint32 attributes = device.ParamAttributes(m_paramTag);
    Limits limits;
    limits.min = device.ParamMin(m_paramTag);
    limits.max = device.ParamMax(m_paramTag);
    limits.attributes = attributes;
    // The second word's limits matter only in two-word mode.
    if (m_twoWordMode) {
        limits.min2 = device.ParamMin(m_paramTag2);
        limits.max2 = device.ParamMax(m_paramTag2);
    }
    limits.destinationPointer = device.IsType(AttrDestinationPointer, m_paramTag);
    limits.shownMax = m_textValue[0]->text();
    limits.shownMin = m_textValue[1]->text();
    limits.minText = m_deviceType->QXFormat(limits.min, attributes);
    limits.maxText = m_deviceType->QXFormat(limits.max, attributes);

    const Mode mode = m_twoWordMode ? Mode::TwoWord : m_voltsMode ? Mode::Volts : Mode::Normal;
    // CheckEntry parses m_enteredText under the mode and sorts it into one outcome with its
    // message and values.
    const Check check = CheckEntry(mode, m_enteredText, limits);
    switch (check.outcome) {
    case Check::NotNumeric:
    case Check::OutOfRange:
        // Failed checks still leave the values that CheckEntry gave in the results.
        m_newParamValue = check.value;
        m_newParamValue2 = check.value2;
        Global::ShowMessage(check.message, MessageStyle::Exclamation, Global::ProgramTitle());
        FocusEntry();
        return;
    case Check::AskLinks:
        m_newParamValue = check.value;
        // The parameter this pointer already drives asks no question. The
        // other pointer is cleared only with the store, after the caller's
        // last checks: a refused store then keeps the old link.
        m_clearPointer =
            device.ParamSource(check.value) == m_paramTag ? 0 : Global::AskOverWriteConflicts(device, check.value);
        // A negative answer means the user refused; the entry is kept and refocused with no
        // pointer to clear.
        if (m_clearPointer >= 0) {
            Accept(check.value, 0);
        } else {
            m_clearPointer = 0;
            FocusEntry();
        }
        return;
    case Check::Accept:
        Accept(check.value, check.value2);
        return;
    }
}

void FormModifyValue::CommandCancel_Click()
{
    m_cancel = true;
    m_twoWordMode = false;
    m_voltsMode = false;
    hide();
}

// ---------------------------------------------------------------- modal show

FormModifyValue::ModalRunner FormModifyValue::SetModalRunner(ModalRunner runner)
{
    // Swaps in the new runner and hands back the old one so a caller can restore it.
    ModalRunner old = Runner();
    Runner() = std::move(runner);
    return old;
}

void FormModifyValue::ShowModal()
{
    // An empty runner falls back to QDialog::exec.
    if (Runner())
        Runner()(*this);
    else
        exec();
    // A runner may return with the window still shown; that counts as Cancel and hides it.
    if (isVisible())
        CommandCancel_Click();
}

/*
 * Keeps the controller devices as a collection and supplies the text tables used to show their
 * values. m_devices holds each device in insertion order, owned through a unique_ptr beside its
 * key. m_byKey maps the same keys to the same pointers, and AddWithKey and Remove change both
 * together. Item and Remove find a device by 1-based position or by key through PositionOf. The
 * constructor runs InitializeArrays, which fills the model, mode, state and unit tables. QXFormat,
 * Units and the small getters read those tables, and InvalidValueError builds its range message
 * through QXFormat.
 */
#include "ClassArvexQXDevices.h"
#include "AppError.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalValueText.h"
#include "ParameterNumbers.h"
#include "ParameterSetHost.h"
#include "Vb.h"

namespace {

// The model table has positions 0..32. ModelAt names 0..4 and calls every other position
// "Undefined".
const int ModelCount = 33;

QString ModelAt(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("BootLoader");
    case 1:
        return QStringLiteral("Custom");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("ArvexQX");
    default:
        return QStringLiteral("Undefined");
    }
}

// Checks the index against the table's own size and throws SubscriptOutOfRange rather than reading
// out of range.
const QString &TableEntry(const QStringList &table, int index)
{
    if (index < 0 || index >= table.size())
        throw AppError::SubscriptOutOfRange();
    return table[index];
}

} // namespace

// The tables are filled at construction, so formatting works before any device is added.
ClassArvexQXDevices::ClassArvexQXDevices() { InitializeArrays(); }

ClassArvexQXDevices::~ClassArvexQXDevices() = default;

// ---------------------------------------------------------------- collection

ClassQXPID *ClassArvexQXDevices::Add(const QString &name, quint8 netAddress)
{
    // The limit is tested before a key is made. Below it, counter 0 gives "QX00001" and counter 41
    // gives "QX00042". Remove leaves the counter as it is, so Add never makes a removed device's
    // key again.
    if (m_addCounter == 32767)
        throw AppError::Overflow();
    const QString key = QStringLiteral("QX%1").arg(m_addCounter + 1, 5, 10, QLatin1Char('0'));
    return AddWithKey(key, name, netAddress);
}

ClassQXPID *ClassArvexQXDevices::Add(const QString &name, quint8 netAddress, const QVariant &BP)
{
    (void)BP; // only its presence counts
    // Every call of this form uses the key "1". A second one while the first device is still
    // present throws DuplicateKey, yet it still counts against the 32767 limit once it succeeds.
    if (m_addCounter == 32767)
        throw AppError::Overflow();
    return AddWithKey(QStringLiteral("1"), name, netAddress);
}

ClassQXPID *ClassArvexQXDevices::AddWithKey(const QString &key, const QString &name, quint8 netAddress)
{
    // Test the key before making the set: a set that cannot join must leave
    // nothing behind (creating one also empties the I/O listing).
    if (m_byKey.contains(key))
        throw AppError::DuplicateKey();
    auto device = std::make_unique<ClassQXPID>();
    device->SetKey(key);
    device->SetName(name);
    device->SetNetworkAddress(netAddress);
    // The counter moves only after the duplicate test, so a refused add leaves it unchanged.
    ++m_addCounter;
    ClassQXPID *added = device.get();
    // Ownership moves into m_devices; added stays a valid raw pointer for the map and the caller.
    m_devices.push_back({added->Key(), std::move(device)});
    m_byKey.insert(added->Key(), added);
    // Cleared after the setters, so a newly added device starts unmodified whatever those setters
    // did.
    added->SetSoftwareModifiedFlag(false);
    return added;
}

// Returns a 0-based index, or -1 when raise is false. Any type missing from the cases below, such
// as bool or an empty QVariant, throws TypeMismatch even when raise is false.
int ClassArvexQXDevices::PositionOf(const QVariant &index, bool raise) const
{
    // A whole position, as the online machine asks at every poll, needs no
    // conversion; it is the same as the rounding below.
    if (index.typeId() == QMetaType::Int || index.typeId() == QMetaType::Short) {
        const int position = index.typeId() == QMetaType::Int ? *static_cast<const int *>(index.constData())
                                                              : *static_cast<const short *>(index.constData());
        if (position >= 1 && position <= int(m_devices.size()))
            return position - 1;
        if (raise)
            throw AppError::SubscriptOutOfRange();
        return -1;
    }
    switch (index.typeId()) {
    case QMetaType::QString: {
        // A key is looked up in the map, then its position is found by a linear search. An unknown
        // key throws InvalidCall, not SubscriptOutOfRange.
        ClassQXPID *device = m_byKey.value(index.toString());
        for (size_t i = 0; device && i < m_devices.size(); ++i)
            if (m_devices[i].device.get() == device)
                return int(i);
        if (raise)
            throw AppError::InvalidCall();
        return -1;
    }
    // Int and Short are already handled above and never reach these cases.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double position = index.toDouble();
        // The bounds admit every value that rounds into 1..size. With 3 devices that is 0.5 up to
        // just under 3.5.
        if (position >= 0.5 && position < double(m_devices.size()) + 0.5)
            return Vb::CLng(position) - 1;
        if (raise)
            throw AppError::SubscriptOutOfRange();
        return -1;
    }
    default:
        throw AppError::TypeMismatch();
    }
}

// For an unknown key or position, returns nullptr instead of throwing; an unsupported type still
// throws TypeMismatch through PositionOf.
ClassQXPID *ClassArvexQXDevices::Item(const QVariant &index) const
{
    if (index.typeId() == QMetaType::QString)
        return m_byKey.value(index.toString());
    const int i = PositionOf(index, false);
    return i < 0 ? nullptr : m_devices[size_t(i)].device.get();
}

void ClassArvexQXDevices::Remove(const QVariant &index)
{
    // raise is true, so a bad index throws here, before the timer is touched.
    ClassQXPID *device = m_devices[size_t(PositionOf(index, true))].device.get();
    // Stopped first, so no emulation tick runs while the save question is open.
    device->EmulateQXTimer()->stop();
    if (device->SoftwareModifiedFlag())
        Global::RunGuarded([&] { Global::ParameterHost().PromptToSaveChanges(*device, false); });
    // The question dispatches events: find the device again, it may have gone meanwhile.
    for (size_t i = 0; i < m_devices.size(); ++i) {
        if (m_devices[i].device.get() != device)
            continue;
        // Keeps the device alive until this block ends, after both containers have let go of it;
        // it is destroyed on return. If the device was not found again, nothing is removed.
        std::unique_ptr<ClassQXPID> released = std::move(m_devices[i].device);
        m_byKey.remove(m_devices[i].key);
        m_devices.erase(m_devices.begin() + std::ptrdiff_t(i));
        return;
    }
}

// A snapshot in collection order; the pointers stay owned by the collection and go stale after
// Remove.
QList<ClassQXPID *> ClassArvexQXDevices::NewEnum() const
{
    QList<ClassQXPID *> devices;
    devices.reserve(qsizetype(m_devices.size()));
    for (const Entry &e : m_devices)
        devices.append(e.device.get());
    return devices;
}

// ---------------------------------------------------------------- vocabulary

void ClassArvexQXDevices::InitializeArrays()
{
    // Every table is cleared before it is filled, so running this again leaves no old entries.
    m_models.clear();
    for (int i = 0; i < ModelCount; ++i)
        m_models.append(ModelAt(i));
    m_modes = {QStringLiteral("Stop"), QStringLiteral("Run")};
    m_states = {QStringLiteral("Read/Write"), QStringLiteral("ICR-Read/Write"),        QStringLiteral("ICR-Read Only"),
                QStringLiteral("Read Only"),  QStringLiteral("Destination-Read Only"), QStringLiteral("Not Defined"),
                QStringLiteral("EMPTY")};
    m_driveTypes = {QStringLiteral("Regenerative"), QStringLiteral("Non-regenerative")};
    m_days = {QStringLiteral("Null"),    QStringLiteral("Sunday"),    QStringLiteral("Monday"),
              QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
              QStringLiteral("Friday"),  QStringLiteral("Saturday")};

    // Cells that no row call fills stay empty. Rows 0, 5 and 8, among others, are all empty, and
    // QXFormat answers code 8 from the model table instead.
    for (auto &row : m_units)
        for (QString &cell : row)
            cell.clear();
    // Writes texts from cell 0 onward, so each list must fit within UnitTexts cells.
    const auto row = [this](int unit, const QStringList &texts) {
        for (int i = 0; i < texts.size(); ++i)
            m_units[size_t(unit)][size_t(i)] = texts[i];
    };
    row(1, {QStringLiteral("%")});
    row(2, {QStringLiteral("False"), QStringLiteral("True")});
    row(3, {QStringLiteral("Freq"), QStringLiteral("Digital")});
    row(4, {QStringLiteral("Open"), QStringLiteral("Closed")});
    row(6, {QStringLiteral("Hertz")});
    row(7, {QStringLiteral("Seconds")});
    row(9,
        {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
         QStringLiteral("38400")});
    row(10, {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even")});
    row(11, {QStringLiteral("Inches")});
    row(12,
        {QStringLiteral("AND"),
         QStringLiteral("NAND"),
         QStringLiteral("OR"),
         QStringLiteral("NOR"),
         QStringLiteral("XOR"),
         QStringLiteral("XNOR"),
         QStringLiteral("NOT"),
         QStringLiteral("Greater Than"),
         QStringLiteral("Greater Than or Equal"),
         QStringLiteral("Less Than"),
         QStringLiteral("Less Than or Equal"),
         QStringLiteral("Equal"),
         QStringLiteral("Not Equal"),
         QStringLiteral("Absolute Value"),
         QStringLiteral("Negative Abs Val"),
         QStringLiteral("Inverter"),
         QStringLiteral("Sum"),
         QStringLiteral("Difference"),
         QStringLiteral("Ratio"),
         QStringLiteral("Filter"),
         QStringLiteral("Set/Reset"),
         QStringLiteral("Positive Edge Latch"),
         QStringLiteral("Negative Edge Latch")});
    row(13,
        {QStringLiteral("On Delay"), QStringLiteral("Off Delay"), QStringLiteral("One Shot"),
         QStringLiteral("Retriggerable One Shot"), QStringLiteral("Single Cycle"), QStringLiteral("Repeat Cycle"),
         QStringLiteral("Delayed Start Repeat Cycle")});
    row(14, {QStringLiteral("Down"), QStringLiteral("Up")});
    row(15, {QStringLiteral("Freq"), QStringLiteral("Sonic")});
    row(16,
        {QStringLiteral("None"), QStringLiteral("External"), QStringLiteral("Roll Revs"), QStringLiteral("Line Revs"),
         QStringLiteral("Line/Winder")});
    row(17, {QStringLiteral("Unipolar"), QStringLiteral("Bipolar")});
    row(18, {QStringLiteral("No Action"), QStringLiteral("Reset"), QStringLiteral("Preset")});
    row(19, {QStringLiteral("Accel"), QStringLiteral("Decel")});
    row(20, {QStringLiteral("Timer"), QStringLiteral("Speed"), QStringLiteral("Either"), QStringLiteral("Both")});
    row(21,
        {QStringLiteral("E-Stop"), QStringLiteral("Off"), QStringLiteral("Stall"), QStringLiteral("Inital Run"),
         QStringLiteral("Initial Auto Run"), QStringLiteral("Manual Run"), QStringLiteral("Auto Run"),
         QStringLiteral("Stop Delay")});
    row(22, {QStringLiteral("in-lbs")});
    row(23, {QStringLiteral("lbs")});
    row(24, {QStringLiteral("HP")});
    row(25, {QStringLiteral("RPM")});
    row(26, {QStringLiteral("Decelerating"), QStringLiteral("At Speed"), QStringLiteral("Accelerating")});
    row(27, {QStringLiteral("Linear"), QStringLiteral("Standard")});
}

void ClassArvexQXDevices::ChgWindLetoffText(qint16 tf)
{
    // Only cell 4 of row 16 changes: nonzero gives "Line/Winder", zero gives "Line/Letoff".
    m_units[16][4] = tf != 0 ? QStringLiteral("Line/Winder") : QStringLiteral("Line/Letoff");
}

QString ClassArvexQXDevices::ModelText(qint32 model)
{
    // An out-of-range model maps to position 32, which ModelAt names "Undefined". For example, -1
    // gives "Undefined".
    return ModelAt(model >= 0 && model < ModelCount ? model : ModelCount - 1);
}

QString ClassArvexQXDevices::GetUnits(qint32 attrib) const
{
    // These short forms differ from the row texts ("Hz" against "Hertz"). Unit codes not listed
    // give an empty string.
    switch (UnitCodeOf(attrib)) {
    case 1:
        return QStringLiteral("%");
    case 6:
        return QStringLiteral("Hz");
    case 7:
        return QStringLiteral("Sec");
    case 11:
        return QStringLiteral("in");
    case 22:
        return QStringLiteral("in-lbs");
    case 23:
        return QStringLiteral("lbs");
    case 24:
        return QStringLiteral("HP");
    case 25:
        return QStringLiteral("RPM");
    default:
        return QString();
    }
}

QString ClassArvexQXDevices::QXFormat(qint32 value, qint32 attrib, qint32 value2, const QString &name) const
{
    (void)name;
    const int u = UnitCodeOf(attrib);
    // A nonzero value2 selects the two-register form. Any unit code other than 5 and 11 then gives
    // an empty string.
    if (value2 != 0) {
        // Only the plain and the inch units have a two-register form.
        if (u == 5 || u == 11)
            return Global::FormatParamValue(value, attrib, value2);
        return QString();
    }
    switch (u) {
    case 1:
    case 6:
    case 7:
    case 11:
    case 22:
    case 23:
    case 24:
    case 25:
        // The number is followed by its abbreviation, for example a value formatted for code 6
        // followed by " Hz".
        return Global::FormatParamValue(value, attrib, 0) + QLatin1Char(' ') + GetUnits(attrib);
    case 8:
        // The controller may report a model this program does not know.
        return value >= 0 && value < m_models.size() ? m_models[value] : ModelText(value);
    case 0:
    case 5:
    case 28:
    case 29:
    case 30:
    case 31:
        return Global::FormatParamValue(value, attrib, 0);
    default:
        // Enumerated codes use the value as a cell index: code 10 with value 2 gives "Even".
        // Values outside 0..UnitTexts-1 give an empty string.
        if (value >= 0 && value < UnitTexts)
            return m_units[size_t(u)][size_t(value)];
        return QString();
    }
}

QString ClassArvexQXDevices::AQXModels(int index) const { return TableEntry(m_models, index); }
QString ClassArvexQXDevices::QXModes(int index) const { return TableEntry(m_modes, index); }
QString ClassArvexQXDevices::ParameterState(int index) const { return TableEntry(m_states, index); }
QString ClassArvexQXDevices::DriveType(int index) const { return TableEntry(m_driveTypes, index); }
QString ClassArvexQXDevices::DayOfWeek(int index) const { return TableEntry(m_days, index); }

QString ClassArvexQXDevices::Units(int unitType, int index) const
{
    // Both indices are checked against the table's full size, so empty cells read back as empty
    // strings.
    if (unitType < 0 || unitType >= UnitCodes || index < 0 || index >= UnitTexts)
        throw AppError::SubscriptOutOfRange();
    return m_units[size_t(unitType)][size_t(index)];
}

// Gives the upper bound of dimension 1 or 2 as an index: 1 gives UnitCodes - 1 and 2 gives
// UnitTexts - 1. Any other dimension throws.
qint32 ClassArvexQXDevices::UnitsUbound(int index) const
{
    if (index == 1)
        return UnitCodes - 1;
    if (index == 2)
        return UnitTexts - 1;
    throw AppError::SubscriptOutOfRange();
}

void ClassArvexQXDevices::InvalidValueError(const QString &label, qint32 min, qint32 max, qint32 attributes,
                                            bool minimal) const
{
    QString text = QStringLiteral("The valid ") + label;
    if (minimal) {
        text += QStringLiteral(" range is:");
    } else {
        // With no device under the current key, the model falls back to 0.
        const ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
        const qint32 model = device ? device->ParamValue(MODEL_PARAM) : 0;
        text += QStringLiteral(" range for model ") + QXFormat(model, 8 << 5) + QStringLiteral(" is:");
    }
    // min and max are both formatted with the same attributes, so both carry the parameter's
    // units.
    text += QStringLiteral("\n  Min: ") + QXFormat(min, attributes) + QStringLiteral("\n  Max: ")
        + QXFormat(max, attributes);
    // The range is shown as a message rather than raised as an error.
    Global::ShowMessage(text, MessageStyle::Exclamation, Global::ProgramTitle() + QStringLiteral(" Tutorane"));
}

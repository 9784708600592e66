#pragma once
// One controller's parameter set: limits, attributes, presets, values, names,
// owning blocks, link sources and write flags of every parameter, the device's
// own properties, and the scan and write lists the online mode works from.
// Created from the factory database "QXPIDpre.fil".

#include "ParameterNumbers.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <array>
#include <functional>

// Limits and attribute word a dependency rule gives a parameter.
struct ParamShape;

class ClassQXPID : public QObject
{
    Q_OBJECT
public:
    // The parameters a pointer may name, as "n name" items, and the item of
    // the pointer's current value (-1 when none is).
    struct ParameterChoices
    {
        QStringList items;
        int selectedIndex = -1;
    };

    // Loads the factory tables and starts from the factory values. Raises the
    // error of the first step that fails: a factory database that gives no
    // parameter count (missing, not a database, no count) raises one error
    // naming the file and what to do; damage after the count is shown as such
    // a message and the set is made from what was read.
    explicit ClassQXPID(QObject *parent = nullptr);
    ~ClassQXPID() override;

    ClassQXPID(const ClassQXPID &) = delete;
    ClassQXPID &operator=(const ClassQXPID &) = delete;

    // Calibration texts of the three assistants; plain stores.
    QString CTCWCalData(int index) const;
    void SetCTCWCalData(int index, const QString &text);
    QString BrakeCalData(int index) const;
    void SetBrakeCalData(int index, const QString &text);
    QString TurretCalData(int index) const;
    void SetTurretCalData(int index, const QString &text);

    QString Notes() const { return m_notes; }
    void SetNotes(const QString &notes);
    QString DeviceType() const { return m_deviceType; }
    QString Name() const { return m_name; }
    void SetName(const QString &name);
    bool TestAddressMode() const { return m_testAddressMode; }
    void SetTestAddressMode(bool on) { m_testAddressMode = on; }
    bool ParamCountMode() const { return m_paramCountMode; }
    void SetParamCountMode(bool on) { m_paramCountMode = on; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &path) { m_fileName = path; }
    bool SoftwareModifiedFlag() const { return m_softwareModified; }
    void SetSoftwareModifiedFlag(bool on);
    bool WriteFlag() const { return m_writeFlag; }
    void SetWriteFlag(bool on) { m_writeFlag = on; }
    bool WriteEntireSetFlag() const { return m_writeEntireSet; }
    void SetWriteEntireSetFlag(bool on) { m_writeEntireSet = on; }

    // Row `index`, column 0 = first register, 1 = register count.
    qint16 ScanList(int index, int numOfRegs) const;
    qint16 ScanListCount() const { return qint16(m_scanList.size() - 1); }
    qint16 WriteList(int index, int numOfRegs) const;
    qint16 WriteListCount() const { return qint16(m_writeList.size() - 1); }

    quint8 NetworkAddress() const { return m_networkAddress; }
    void SetNetworkAddress(quint8 address);

    qint32 ParamMin(int index) const;
    qint32 ParamMax(int index) const;
    qint32 ParamAttributes(int index) const;
    qint32 ParamPreset(int index) const;
    QString ParamBlock(int index) const;

    // The user's change of a value: limits checked, marked for writing when
    // online, link rules run, the set marked modified (not for 0..18 and 189).
    void SetParamValue(int index, qint32 value);
    // A value read from the controller: taken only when the parameter has no
    // write flag and the value differs; never marks the set modified.
    void SetParamUpdate(int index, qint32 value);
    // A poll's registers from parameter `first` on, each as SetParamUpdate
    // takes it: a register is signed unless the parameter is unsigned 16-bit.
    // One pass over the set's own arrays; the whole run is checked once.
    void SetParamUpdates(int first, const QList<quint16> &registers);
    // The current value; 0 for a number outside the set.
    qint32 ParamValue(int index) const { return index >= 0 && index < m_paramValue.size() ? m_paramValue[index] : 0; }
    qint32 ParamSource(int index) const;
    QString ParamName(int index) const;
    // Inline: the scan and the search for queued writes ask it of every parameter.
    qint32 ParamWriteFlag(int index) const
    {
        CheckIndex(index);
        return m_paramWriteFlag[index];
    }
    void SetParamWriteFlag(int index, qint32 value);
    // How many parameters wait to be written (flag 2), kept as flags change,
    // so a reply need not look through every flag when none waits.
    int PendingWriteCount() const { return m_pendingWrites; }

    qint16 ParamCountSoftware() const { return m_paramCountSoftware; }
    qint16 ParamCountHardware() const { return m_paramCountHardware; }
    void SetParamCountHardware(qint16 count);

    quint8 WhatIsAddrMode() const { return m_addrMode; }
    void SetWhatIsAddrMode(quint8 newVal) { m_addrMode = newVal; }
    QString Key() const { return m_key; }
    void SetKey(const QString &strNew);

    // Working arrays back to the factory copy, link rules rerun for every
    // parameter. Before opening a parameter file use LoadSettingsFromFile with
    // fromFactory instead: it keeps the controller's own values while online.
    void InitializeParamFromFactory();
    // Limits and attribute word of one parameter back to the factory's.
    void RestoreFactory(int tag);
    // The outcome of the address test: the value read from register 1.
    void SetAddrMode(qint32 testResults);
    // The controller's parameter count, marking the set modified.
    void SetParamCount(qint16 n);
    // Write flag of every writable parameter (not 186, 187).
    void SetAllWriteFlags(qint32 v);

    // True when nothing drives `checkTag`, or when the user agreed to unlink the
    // pointer that does (that pointer is then set to 0).
    bool OverWriteConflicts(int checkTag);
    ParameterChoices AddValidSourceDestinationParameters(int tag) const;

    // Reads a parameter file into the set; a failure is shown as a message and
    // leaves the set as it was. With fromFactory the set starts from the factory
    // values first, except that while online parameters 3 and 189 and the
    // read-only parameters keep the controller's values. True when loaded.
    bool LoadSettingsFromFile(const QString &dbFileName, bool fromFactory = false);
    // Writes the set to a parameter file, replacing it only once the new file
    // is complete. Failures are raised; the old file then stays as it was.
    bool SaveSettingsToFile(const QString &dbFileName);

    bool IsType(qint32 typeMask, int tag) const;
    bool IsUnits(int u, int t) const;
    bool IsValidModel() const;
    bool InStopMode() const { return ParamValue(RUN_MODE_PARAM) == 0; }

    // Length of the run of writable parameters that begins at `start`.
    qint16 WritableRunLength(int start) const;

    // The per-set 100 ms timer of the emulation.
    QTimer *EmulateQXTimer() { return &m_EmulateQXTimer; }

    // The emulation's hook on that timer: called at every tick with the set
    // and the timer's interval in ms, to advance the set's emulated timer
    // channels. The emulation installs it once at start-up; until then (and
    // in every test that installs none) the tick does nothing. The hook
    // catches its own errors.
    using EmulationTick = std::function<void(ClassQXPID &set, int elapsedMs)>;
    static void SetEmulationTick(EmulationTick tick);

private slots:
    // Tick of the emulation's timer: hands the set to the installed hook.
    void m_EmulateQXTimer_Timer();

private:
    // The offline emulation (tools/) reads and writes the value array
    // directly: no limits, flags or rules.
    friend class ClassQXPIDEmulation;

    void LoadFactoryTables();
    // The raw store: parameter 0 always holds 0.
    void StoreParamValue(int n, qint32 v);
    void ClampParamValue(int n);
    // The one place where a value change reaches the dependency and link rules.
    void ApplyParamDependencies(int n, qint32 previous);
    void ApplyPointerBookkeeping(int n, qint32 previous);
    void ApplyCopyRule(int n, qint32 previous, int dependent1, int dependent2);
    void ApplySelectorRanges(int selector, int absolute, int on, int off);
    void ApplyGateFunction(int gate);
    void ApplyFrequencyMode(int n, int calibration0, int calibration1, int status);
    void ShapeParameter(int d, const ParamShape &shape);
    // True when the value names a parameter of this set (0 names none).
    bool NamesParameter(qint32 value) const { return value > 0 && value < m_paramValue.size(); }
    bool InSet(int n) const { return n >= 0 && n < m_paramValue.size(); }

    struct FileContents;
    void ReadParameterFile(const QString &path, FileContents &contents) const;
    void TakeFileContents(const FileContents &contents, bool fromFactory);
    void WriteParameterFile(const QString &path, const QString &shownName) const;
    void BuildScanList();
    void BuildWriteList();
    bool IsWriteExcluded(int n) const;
    // Every change of a write flag goes through here, keeping the count of waiting writes.
    void StoreWriteFlag(int n, qint32 value)
    {
        qint32 &flag = m_paramWriteFlag[n];
        m_pendingWrites += (value == WriteFlagPending) - (flag == WriteFlagPending);
        flag = value;
    }

    // Every parameter access checks its number: the check stays inline, the raise does not.
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= m_paramValue.size())
            RaiseIndexOutOfRange();
    }
    [[noreturn]] void RaiseIndexOutOfRange() const;
    QString ErrorSource() const;

    // Factory copy, loaded once.
    QVector<qint32> m_factoryMin, m_factoryMax, m_factoryAttributes, m_factoryPreset, m_factoryValue;
    QVector<qint32> m_factoryWriteFlag;
    QStringList m_factoryName, m_factoryBlock;

    // Working arrays, indexed by parameter number.
    QVector<qint32> m_paramMin, m_paramMax, m_paramAttributes, m_paramPreset, m_paramValue;
    QVector<qint32> m_paramSource, m_paramWriteFlag;
    QStringList m_paramName, m_paramBlock;

    std::array<QString, 9> m_ctcwCalData;
    std::array<QString, 8> m_brakeCalData;
    std::array<QString, 11> m_turretCalData;

    QString m_name;
    QString m_deviceType;
    QString m_fileName;
    QString m_notes;
    QString m_key;
    bool m_keySet = false;
    bool m_enabled = true;
    bool m_testAddressMode = false;
    bool m_paramCountMode = false;
    bool m_softwareModified = false;
    bool m_writeFlag = false;
    bool m_writeEntireSet = false;
    quint8 m_networkAddress = 0;
    quint8 m_addrMode = 0;
    qint16 m_paramCountSoftware = 0;
    qint16 m_paramCountHardware = 0;
    int m_pendingWrites = 0;

    QVector<std::array<qint16, 2>> m_scanList;
    QVector<std::array<qint16, 2>> m_writeList;

    QTimer m_EmulateQXTimer;
};

#pragma once
// The device collection: one parameter set per controller, by text key and by
// 1-based position in the order of adding. It also carries the controller's
// vocabulary (model names, run modes, parameter states, the texts of every
// unit code) and turns stored values into display texts.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>
#include <array>
#include <memory>
#include <vector>

class ClassQXPID;

class ClassArvexQXDevices
{
public:
    ClassArvexQXDevices();
    // Releases the devices without asking: questions belong to Remove.
    ~ClassArvexQXDevices();

    ClassArvexQXDevices(const ClassArvexQXDevices &) = delete;
    ClassArvexQXDevices &operator=(const ClassArvexQXDevices &) = delete;

    // Creates a set from the factory tables and adds it under the key
    // "QX" + five-digit counter. The returned set is not marked modified.
    ClassQXPID *Add(const QString &name, quint8 netAddress);
    // The same under the key "1" (the builder's device); error 457 when that
    // key is taken, and then nothing is created.
    ClassQXPID *Add(const QString &name, quint8 netAddress, const QVariant &BP);
    qint32 Count() const { return qint32(m_devices.size()); }
    // Removes the device at a key (text) or 1-based position (number): its
    // timer stops and, when modified, the save question is asked first.
    // Error 5 for a missing key, 9 for a position out of range.
    void Remove(const QVariant &index);
    // The device at a key or 1-based position; nullptr when there is none.
    // An index of another type is error 13.
    ClassQXPID *Item(const QVariant &index) const;
    ClassQXPID *operator[](const QVariant &index) const { return Item(index); }
    // The devices in position order.
    QList<ClassQXPID *> NewEnum() const;

    // Vocabulary.
    void ChgWindLetoffText(qint16 tf);
    void InitializeArrays();
    void InvalidValueError(const QString &label, qint32 min, qint32 max, qint32 attributes, bool minimal) const;
    // The display text of a stored value; value2 is the high word of a
    // two-register value (0 for an ordinary parameter).
    QString QXFormat(qint32 value, qint32 attrib, qint32 value2 = 0, const QString &name = QString()) const;
    QString GetUnits(qint32 attrib) const;
    QString AQXModels(int index) const;
    QString QXModes(int index) const;
    QString ParameterState(int index) const;
    QString DriveType(int index) const;
    QString DayOfWeek(int index) const;
    QString Units(int unitType, int index) const;
    qint32 UnitsUbound(int index) const;

    // The model name of a model code; codes the table does not know read "Undefined".
    static QString ModelText(qint32 model);

    static constexpr int UnitCodes = 28;
    static constexpr int UnitTexts = 23;

private:
    struct Entry
    {
        QString key;
        std::unique_ptr<ClassQXPID> device;
    };
    ClassQXPID *AddWithKey(const QString &key, const QString &name, quint8 netAddress);
    int PositionOf(const QVariant &index, bool raise) const;

    std::vector<Entry> m_devices;
    QHash<QString, ClassQXPID *> m_byKey;
    qint16 m_addCounter = 0;

    QStringList m_models, m_modes, m_states, m_driveTypes, m_days;
    std::array<std::array<QString, UnitTexts>, UnitCodes> m_units;
};

#pragma once
// The firmware window against a simulated controller on a pseudo-terminal,
// with short line timings, scripted file dialogs and messages.

#include "FileDialogHost.h"
#include "FormFirmware.h"
#include "FormProgress.h"
#include "GlobalOptions.h"
#include "MDIFormFunctions.h"
#include "ScriptedMessages.h"
#include "SimulatedController.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QFile>
#include <QTest>
#include <memory>

namespace FirmwareFixture {

class ScriptedFiles : public FileDialogHost
{
public:
    QStringList next;
    int asked = 0;
    QStringList GetOpenFileNames(QWidget *, const FileDialogOptions &) override
    {
        ++asked;
        return next;
    }
    QString GetSaveFileName(QWidget *, const FileDialogOptions &) override { return next.value(0); }
};

inline QStringList Texts()
{
    QStringList out;
    for (const RecordedMessage &m : ScriptedMessages::Instance().Messages())
        out.append(m.text);
    return out;
}

// An Intel HEX text of `words` program words from address 0, 16 bytes a line.
inline QByteArray HexProgram(int words, quint8 seed = 1)
{
    QByteArray out;
    const int bytes = 2 * words;
    for (int at = 0; at < bytes; at += 16) {
        const int n = qMin(16, bytes - at);
        QByteArray rec;
        rec.append(char(n));
        rec.append(char(((at / 2) >> 8) & 0xFF));
        rec.append(char((at / 2) & 0xFF));
        rec.append(char(0));
        for (int i = 0; i < n; ++i)
            rec.append(char(quint8(seed + at + i)));
        int sum = 0;
        for (char c : std::as_const(rec))
            sum += quint8(c);
        rec.append(char((256 - (sum & 0xFF)) & 0xFF));
        out.append(':').append(rec.toHex().toUpper()).append("\r\n");
    }
    out.append(":00000001FF\r\n");
    return out;
}

inline QString WriteFile(const QString &name, const QByteArray &content)
{
    const QString path = QDir(qEnvironmentVariable("ARVEXQX_HOME")).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

struct Rig
{
    std::unique_ptr<SimulatedController> sim;
    std::unique_ptr<FormFirmware> form;
    ScriptedFiles files;

    void Start()
    {
        ScriptedMessages::Instance().Clear();
        sim = std::make_unique<SimulatedController>();
        QString error;
        QVERIFY2(sim->Start(&error), qPrintable(error));
        sim->AddDevice(1, 0);
        sim->SetRestartSilence(100);
        Global::SetCommPort(sim->SlavePath());
        Global::SetBaudRate(QStringLiteral("38400"));
        Global::SetParity(QStringLiteral("N"));
        Global::SetStopBits(QStringLiteral("2"));
        Global::SetSlaveAddress(1);
        files.asked = 0;
        files.next.clear();
        Global::SetFileDialogHost(&files);
        form = std::make_unique<FormFirmware>();
        // A pseudo-terminal answers at once: short waits keep the tests fast.
        form->mbMaster().SetmbTimeoutDuration(200);
        form->mbMaster().SetmbGotFrameDuration(4);
    }
    void Stop()
    {
        form.reset();
        sim.reset();
        Global::SetFileDialogHost(nullptr);
    }
    // Requests of one function, in order.
    QList<QByteArray> Requests(int function) const
    {
        QList<QByteArray> out;
        for (const QByteArray &f : sim->Requests())
            if (quint8(f.at(1)) == function)
                out.append(f);
        return out;
    }
    static int Page(const QByteArray &frame) // function 67/80: byte address / 128
    {
        return ((quint8(frame.at(3)) << 16) | (quint8(frame.at(4)) << 8) | quint8(frame.at(5))) / 128;
    }
};

} // namespace FirmwareFixture

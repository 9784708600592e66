// The serial port over pseudo-terminals: port names and settings, a missing or
// taken device and the failure texts, a closed port, bytes both ways with the
// receive threshold, and a line that goes away.

#include "AppError.h"
#include "EventLoopTurns.h"
#include "PathFunctions.h"
#include "PtyEndpoint.h"
#include "SerialPortObject.h"
#include "TestMain.h"

#include <QSerialPort>
#include <QTemporaryFile>

namespace {

// Runs body and returns the number of the AppError it throws, or 0 when it returns normally; any
// other exception passes through.
long errorOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const AppError &e) {
        return e.Number();
    }
    return 0;
}

// Like errorOf but returns the error's description; empty means nothing was thrown.
QString messageOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const AppError &e) {
        return e.Description();
    }
    return QString();
}

} // namespace

class TestSerialPortObject : public QObject
{
    Q_OBJECT
private slots:
    void portNames_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        // Numbers 1 to 16 map to /dev/ttyS0 to /dev/ttyS15, one lower than the number given.
        QTest::newRow("1") << "1"
                           << "/dev/ttyS0";
        QTest::newRow("16") << "16"
                            << "/dev/ttyS15";
        // Blanks around a number are trimmed before it is read, so " 3 " gives /dev/ttyS2.
        QTest::newRow("blanks") << " 3 "
                                << "/dev/ttyS2";
        // Absolute /dev paths are taken as they are, including pseudo-terminals under /dev/pts.
        QTest::newRow("usb") << "/dev/ttyUSB0"
                             << "/dev/ttyUSB0";
        QTest::newRow("acm") << "/dev/ttyACM0"
                             << "/dev/ttyACM0";
        QTest::newRow("pseudo-terminal") << "/dev/pts/7"
                                         << "/dev/pts/7";
        // An empty device marks a name to be refused: numbers outside 1 to 16, Windows names,
        // relative paths and the empty string.
        QTest::newRow("0") << "0"
                           << "";
        QTest::newRow("17") << "17"
                            << "";
        QTest::newRow("negative") << "-1"
                                  << "";
        QTest::newRow("windows name") << "COM1"
                                      << "";
        QTest::newRow("relative path") << "ttyUSB0"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void portNames()
    {
        QFETCH(QString, port);
        QFETCH(QString, device);
        SerialPortObject p;
        if (device.isEmpty()) {
            // A refused name throws InvalidPortNumber and leaves the device unchanged, here the
            // /dev/ttyS0 a new object starts with.
            QCOMPARE(errorOf([&] { p.SetCommPort(port); }), long(SerialPortObject::InvalidPortNumber));
            QCOMPARE(p.DeviceName(), QStringLiteral("/dev/ttyS0")); // unchanged
        } else {
            p.SetCommPort(port);
            QCOMPARE(p.DeviceName(), device);
            // The static DeviceForPort must map names the same way SetCommPort does.
            QCOMPARE(SerialPortObject::DeviceForPort(port), device);
        }
    }

    void settings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("valid");
        // The format is baud, parity, data bits, stop bits; parity N, E or O in either case, 7 or
        // 8 data bits and 1 or 2 stop bits pass.
        QTest::newRow("default") << "38400,N,8,2" << true;
        QTest::newRow("lower-case parity") << "38400,n,8,2" << true;
        QTest::newRow("even, one stop") << "2400,e,8,1" << true;
        QTest::newRow("odd, seven bits") << "9600,O,7,1" << true;
        // Blanks around each field are accepted, and Settings() hands back the text exactly as
        // given rather than a tidied form.
        QTest::newRow("blanks") << " 19200 , E , 8 , 2 " << true;
        QTest::newRow("unknown parity") << "38400,X,8,2" << false;
        QTest::newRow("nine bits") << "38400,N,9,2" << false;
        QTest::newRow("three stop bits") << "38400,N,8,3" << false;
        QTest::newRow("baud not a number") << "fast,N,8,2" << false;
        QTest::newRow("zero baud") << "0,N,8,2" << false;
        QTest::newRow("three fields") << "38400,N,8" << false;
        // Fewer than four fields, a baud that is zero or not a number, or any field outside the
        // accepted set throws InvalidPropertyNumber.
        QTest::newRow("empty") << "" << false;
    }
    void settings()
    {
        QFETCH(QString, settings);
        QFETCH(bool, valid);
        SerialPortObject p;
        // A known starting value, so the invalid rows can check that a refused setting leaves it
        // in place.
        p.SetSettings(QStringLiteral("38400,N,8,2"));
        if (valid) {
            p.SetSettings(settings);
            QCOMPARE(p.Settings(), settings);
        } else {
            QCOMPARE(errorOf([&] { p.SetSettings(settings); }), long(AppError::InvalidPropertyNumber));
            QCOMPARE(p.Settings(), QStringLiteral("38400,N,8,2"));
        }
    }

    void missingDevice()
    {
        SerialPortObject p;
        p.SetCommPort(QStringLiteral("/dev/ttyArvexQXMissing"));
        // The description names the device and says it does not exist, so the user sees which path
        // was missing.
        const QString text = messageOf([&] { p.SetPortOpen(true); });
        QVERIFY2(text.contains(QStringLiteral("/dev/ttyArvexQXMissing")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("does not exist")), qPrintable(text));
        // Opening is tried a second time here only to read the error number: InvalidPortNumber, as
        // for a refused name.
        QCOMPARE(errorOf([&] { p.SetPortOpen(true); }), long(SerialPortObject::InvalidPortNumber));
        QVERIFY(!p.PortOpen());
    }

    void failureTexts()
    {
        // A temporary file stands in for a device so the path really exists and has an owning
        // group for the permission text to name.
        QTemporaryFile device;
        QVERIFY(device.open());
        const QString path = device.fileName();
        const QString group = QFileInfo(path).group();
        QVERIFY(!group.isEmpty());

        const QString permission = SerialPortObject::OpenFailureText(path, SerialPortObject::OpenFailure::Permission);
        QVERIFY2(permission.contains(path), qPrintable(permission));
        // The permission text names the file's group, the group the user would need to join.
        QVERIFY2(permission.contains(QStringLiteral("member of the group \"%1\"").arg(group)), qPrintable(permission));

        const QString busy = SerialPortObject::OpenFailureText(path, SerialPortObject::OpenFailure::Busy);
        QVERIFY2(busy.contains(path) && busy.contains(QStringLiteral("in use")), qPrintable(busy));

        const QString other = SerialPortObject::OpenFailureText(path, SerialPortObject::OpenFailure::Other,
                                                                QStringLiteral("Input/output error"));
        // For other failures the system's own error text is passed in and shown next to the path.
        QVERIFY2(other.contains(path) && other.contains(QStringLiteral("Input/output error")), qPrintable(other));

        // A path that does not exist counts as missing even when the reported error is a
        // permission error.
        QCOMPARE(SerialPortObject::ClassifyOpenFailure(QStringLiteral("/dev/ttyArvexQXMissing"),
                                                       QSerialPort::PermissionError),
                 SerialPortObject::OpenFailure::Missing);
        // A device-not-found error counts as missing even when the path exists.
        QCOMPARE(SerialPortObject::ClassifyOpenFailure(path, QSerialPort::DeviceNotFoundError),
                 SerialPortObject::OpenFailure::Missing);
        // A resource error on an existing path falls under the general case.
        QCOMPARE(SerialPortObject::ClassifyOpenFailure(path, QSerialPort::ResourceError),
                 SerialPortObject::OpenFailure::Other);
    }

    void deviceTakenByAnotherPort()
    {
        PtyEndpoint line;
        QVERIFY(line.Open());
        SerialPortObject first;
        first.SetCommPort(line.SlavePath());
        first.SetPortOpen(true);
        // The device cannot be changed while the port is open; doing so throws
        // PortAlreadyOpenNumber.
        QCOMPARE(errorOf([&] { first.SetCommPort(QStringLiteral("2")); }),
                 long(SerialPortObject::PortAlreadyOpenNumber));

        SerialPortObject second;
        second.SetCommPort(line.SlavePath());
        // A second object opening the same pseudo-terminal is refused with a text that names the
        // path and says it is in use.
        const QString text = messageOf([&] { second.SetPortOpen(true); });
        QVERIFY2(text.contains(line.SlavePath()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("in use")), qPrintable(text));
        QVERIFY(!second.PortOpen());

        // Once the first object closes, the same device opens for the second.
        first.SetPortOpen(false);
        second.SetPortOpen(true);
        QVERIFY(second.PortOpen());
    }

    void closedPortRefusesIo()
    {
        SerialPortObject p;
        const long notOpen = SerialPortObject::PortNotOpenNumber;
        // Every read, write and buffer call on a port that is not open throws PortNotOpenNumber.
        QCOMPARE(errorOf([&] { p.Output("x"); }), notOpen);
        QCOMPARE(errorOf([&] { p.Input(); }), notOpen);
        QCOMPARE(errorOf([&] { p.InBufferCount(); }), notOpen);
        QCOMPARE(errorOf([&] { p.SetInBufferCount(0); }), notOpen);
        // Closing when already closed throws nothing.
        p.SetPortOpen(false); // closing a closed port is harmless
    }

    void bytesBothWaysWithThreshold()
    {
        PtyEndpoint line;
        QVERIFY(line.Open());
        QByteArray atEndpoint;
        // Collects what the far end of the pseudo-terminal receives, so the bytes the port writes
        // can be counted.
        connect(&line, &PtyEndpoint::BytesReceived, this, [&](const QByteArray &b) { atEndpoint += b; });
        SerialPortObject p;
        int notifications = 0;
        // Every notification must be a receive event; the counter shows how many times the
        // threshold was reached.
        connect(&p, &SerialPortObject::OnComm, this, [&] {
            QCOMPARE(p.CommEvent(), qint16(SerialPortObject::comEvReceive));
            ++notifications;
        });
        p.SetCommPort(line.SlavePath());
        p.SetSettings(QStringLiteral("38400,n,8,2"));
        // DTR is set before opening and cleared after; the second change must not throw even
        // though a pseudo-terminal has no modem lines.
        p.SetDTREnable(true);
        p.SetPortOpen(true);
        p.SetDTREnable(false); // a pseudo-terminal has no modem lines; no error

        p.Output(QByteArray::fromHex("010300000001840A"));
        // All 8 bytes of the request must reach the far end within 5 s.
        QVERIFY(QTest::qWaitFor([&] { return atEndpoint.size() == 8; }, 5000));

        // With a threshold of 3, two bytes wait in the buffer without a notification and the third
        // brings one.
        p.SetRThreshold(3);
        line.Write("ab");
        QVERIFY(QTest::qWaitFor([&] { return p.InBufferCount() == 2; }, 5000));
        QCOMPARE(notifications, 0);
        line.Write("c");
        QVERIFY(QTest::qWaitFor([&] { return notifications == 1; }, 5000));
        QCOMPARE(p.InBufferCount(), 3);
        // Setting the count to 0 discards what is waiting without reading it.
        p.SetInBufferCount(0);
        QCOMPARE(p.InBufferCount(), 0);
        // Three new bytes reach the threshold again from an empty buffer, so a second notification
        // follows.
        line.Write("xyz");
        QVERIFY(QTest::qWaitFor([&] { return notifications == 2; }, 5000));
        // Input returns everything waiting and empties the buffer.
        QCOMPARE(p.Input(), QByteArray("xyz"));
        QCOMPARE(p.InBufferCount(), 0);

        p.SetSettings(QStringLiteral("9600,E,8,1")); // applies to the open port
        // A threshold of 0 turns notifications off: the byte "q" arrives but the count stays at 2.
        p.SetRThreshold(0);
        line.Write("q");
        QVERIFY(QTest::qWaitFor([&] { return p.InBufferCount() == 1; }, 5000));
        QCOMPARE(notifications, 2);
    }

    // The far end goes away, as an adapter pulled out: whether the port sees
    // it first or a write runs into it, the port is closed at once, nothing
    // is raised, the loss is told once and the event loop goes quiet.
    void lineGoneClosesThePort_data()
    {
        // The two rows differ only in whether a write meets the dead line before the port notices
        // on its own.
        QTest::addColumn<bool>("writeFirst");
        QTest::newRow("seen by the port") << false;
        QTest::newRow("a write runs into it") << true;
    }
    void lineGoneClosesThePort()
    {
        QFETCH(bool, writeFirst);
        PtyEndpoint line;
        QVERIFY(line.Open());
        SerialPortObject p;
        QStringList lost;
        connect(&p, &SerialPortObject::PortLost, &p, [&](const QString &cause) { lost << cause; });
        int portErrors = 0;
        // Counts errors straight from the QSerialPort inside the object, found as its child, to
        // see how often the dead line is reported below.
        connect(p.findChild<QSerialPort *>(), &QSerialPort::errorOccurred, &p,
                [&](QSerialPort::SerialPortError e) { portErrors += e != QSerialPort::NoError; });
        p.SetCommPort(line.SlavePath());
        p.SetSettings(QStringLiteral("38400,N,8,2"));
        p.SetPortOpen(true);
        // Errors raised while opening are not part of this test, so the count starts again at
        // zero.
        portErrors = 0;

        // Closing the endpoint leaves the port on the far side of a line with nothing behind it.
        line.Close();
        if (writeFirst) {
            // A write into the dead line must throw nothing (an empty description) and close the
            // port on the spot.
            QCOMPARE(messageOf([&] { p.Output(QByteArray::fromHex("010300000001840A")); }), QString());
            QVERIFY(!p.PortOpen());
            QVERIFY(lost.isEmpty()); // told from the event loop, not inside the write
        }
        QVERIFY(QTest::qWaitFor([&] { return !lost.isEmpty(); }, 5000));
        QVERIFY(!p.PortOpen());
        // The cause starts with "Serial port", the path as passed through
        // PathFunctions::Unbreakable, and a colon.
        QVERIFY2(lost.first().startsWith(
                     QStringLiteral("Serial port %1: ").arg(PathFunctions::Unbreakable(line.SlavePath()))),
                 qPrintable(lost.first()));

        // Ten ticks of a timer: a port left open on the dead line would wake
        // the loop thousands of times meanwhile.
        const int turns = EventLoopTurns(10);
        // Turns counted over ten timer ticks; 200 or more means something keeps waking the event
        // loop, which a closed port would not.
        QVERIFY2(turns < 200, qPrintable(QString::number(turns)));
        // Checked after the loop has run a while, so a second loss report would be counted.
        QCOMPARE(lost.size(), 1);
        // The underlying port may report the loss once, but no more.
        QVERIFY2(portErrors <= 1, qPrintable(QString::number(portErrors)));
    }
};

ARVEX_TEST_MAIN(TestSerialPortObject)
#include "tst_SerialPortObject.moc"

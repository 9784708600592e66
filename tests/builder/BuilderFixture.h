/*
 * Sets up the builder engine for tests without its window. InstallBuiltFactory copies the built
 * factory database into the program folder, once per suite. Start registers a builder device under
 * key 1, opens and empties the I/O listing, and wires a reset engine to a RecordingView and that
 * listing; Stop closes the listing and removes the device again. RecordingView answers the
 * engine's option queries from a set the test fills, and keeps every text the engine writes. Rows
 * reads the listing back from the database, while Order and Link read the processing order and the
 * internal links off the device.
 */
#pragma once
// A fresh builder without its window: the built factory database in the
// test's program folder, the builder device in Global::BuilderDevices, an
// emptied I/O listing and an engine on a recording view.

#include "BuilderEngine.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "GlobalDevices.h"
#include "GlobalFactoryDatabase.h"
#include "IOListingRecordset.h"
#include "ScreenVectors.h"
#include "ScopedConnection.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// Option states and the texts the engine changed.
class RecordingView : public BuilderView
{
public:
    // An option counts as selected only if its index is in selected; tests fill that set to stand
    // for the user's choice.
    bool OptionValue(int index) const override { return selected.contains(index); }
    void SetLabelHeader(int index, const QString &text) override { labelHeaders[index] = text; }
    void SetScreenLabelHeader(int index, const QString &text) override { screenLabelHeaders[index] = text; }
    void SetOptionCaption(int index, const QString &text) override { captions[index] = text; }

    QSet<int> selected;
    QMap<int, QString> labelHeaders, screenLabelHeaders, captions;
};

struct ListingRow
{
    int point = 0;
    QString inputOutput, assignment;
    bool operator==(const ListingRow &o) const
    {
        return point == o.point && inputOutput == o.inputOutput && assignment == o.assignment;
    }
};

// QTest uses this overload to print ListingRow values when QCOMPARE fails. QTest::toString returns
// a heap string that QTest frees itself.
inline char *toString(const ListingRow &r)
{
    return QTest::toString(QStringLiteral("{%1, %2, %3}").arg(r.point).arg(r.inputOutput, r.assignment));
}

class BuilderFixture
{
public:
    // The factory database the build made, in the program folder.
    static void InstallBuiltFactory()
    {
        const QString built = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
        const QString path = Global::FactoryDatabasePath(false);
        // The old file is removed first, because QFile::copy will not overwrite an existing file.
        QFile::remove(path);
        QVERIFY2(QFile::copy(built, path), qPrintable(built));
        // Owner read and write are set so the copy can be written even if the built file was
        // read-only.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // What builder Load sets up, minus the window.
    void Start()
    {
        ScreenVectors::InitScreenVectors(-1);
        // Assigning a fresh view drops the selections and texts left by the previous test.
        view = RecordingView();
        device = Global::BuilderDevices().AvxQx().Add(QStringLiteral("BuilderDevice"), 1, QVariant(true));
        QVERIFY(device);
        QVERIFY(listing.Open());
        // The listing is emptied so Rows sees only the rows written by the current test.
        QVERIFY(listing.DeleteAllRecords());
        engine.Reset();
        engine.SetView(&view);
        engine.SetListing(&listing);
    }

    void Stop()
    {
        listing.Close();
        // The null check lets Stop run twice; the second call skips the device, which is already
        // gone.
        if (device) {
            device->SetSoftwareModifiedFlag(false);
            Global::BuilderDevices().AvxQx().Remove(1);
            device = nullptr;
        }
    }

    static QList<ListingRow> Rows()
    {
        QList<ListingRow> rows;
        ScopedConnection connection(Global::FactoryDatabasePath(true), true);
        QSqlDatabase db = connection.Database();
        // If the database cannot be opened, an empty list is returned, which also equals an
        // expected empty listing.
        if (!db.open())
            return rows;
        {
            // The query lives in its own block so it is destroyed before the connection object
            // closes the database.
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT IONumber, InputOutput, Assignment FROM IOListing ORDER BY rowid"));
            while (q.next())
                rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
        }
        return rows;
    }

    static ListingRow Row(int point, int text)
    {
        // Builds the expected row for a point: its long name and the builder string with index
        // text.
        return {point, BuilderEngine::IOLongName(point), ScreenVectors::BuilderStrings[size_t(text)]};
    }

    // The processing order P394..P439.
    QList<int> Order() const
    {
        QList<int> order;
        for (int slot = 1; slot <= BlockParameters::ProcessOrder::SlotCount; ++slot)
            order.append(device->ParamValue(BlockParameters::ProcessOrder::Slot(slot)));
        return order;
    }

    // Source and destination of internal link k.
    QPair<int, int> Link(int k) const
    {
        // Reads the pair from the device's parameters for link k, source first.
        return {device->ParamValue(BlockParameters::InternalLink::Source(k)),
                device->ParamValue(BlockParameters::InternalLink::Destination(k))};
    }

    ClassQXPID *device = nullptr;
    IOListingRecordset listing;
    RecordingView view;
    BuilderEngine engine;
};

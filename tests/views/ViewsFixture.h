#pragma once
// The views under test: the main window started offline on a factory table
// with a few parameters of known limits, and the drag data of a parameter.

#include "../app/MainWindowFixture.h"
#include "../model/ModelFixture.h"
#include "ClassMyHtmlHelp.h"
#include "ParamDrop.h"

#include <QDir>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <memory>

namespace ViewsFixture {

// Parameters with the limits the tests look at.
constexpr int P1000 = 30;   // 0..1000, no decimals
constexpr int P100_00 = 31; // 0..10000, two decimals
constexpr int PZero = 32;   // maximum 0
constexpr int PBig = 33;    // 0..100000, no decimals
constexpr int PReadOnly = 34;
constexpr int PStopOnly = 35; // changeable in STOP only

inline void WriteFactory()
{
    QVector<FactoryRow> rows = ModelFixture::StandardRows();
    const auto set = [&](int n, int min, int max, int attributes) {
        rows[n].min = min;
        rows[n].max = max;
        rows[n].attributes = attributes;
    };
    set(P1000, 0, 1000, 0);
    set(P100_00, 0, 10000, 2);
    set(PZero, 0, 0, 0);
    set(PBig, 0, 100000, 0);
    set(PReadOnly, 0, 1000, 8);
    set(PStopOnly, 0, 1000, 16);
    ModelFixture::WriteFactory(rows);
}

// Help pages the build ships, copied into the program folder.
inline void InstallHelpPages(const QStringList &pages)
{
    const QString help = ClassMyHtmlHelp::HelpFolder();
    QVERIFY(QDir().mkpath(help + QStringLiteral("/html")));
    const QString shipped = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/help/");
    for (const QString &page : pages) {
        QFile::remove(help + QLatin1Char('/') + page);
        QVERIFY2(QFile::copy(shipped + page, help + QLatin1Char('/') + page), qPrintable(page));
    }
}

inline std::unique_ptr<QMimeData> Drag(int param) { return std::unique_ptr<QMimeData>(ParamDrop::MakeMimeData(param)); }

// The child window of a type that is active in the main window.
template <typename T>
T *Active(MainFixture::Window &win)
{
    QMdiSubWindow *sub = win->MdiArea()->activeSubWindow();
    return sub ? qobject_cast<T *>(sub->widget()) : nullptr;
}

} // namespace ViewsFixture

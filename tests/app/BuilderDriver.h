#pragma once
// Drives the builder window that "Build Application" shows modally.

#include "ScreenVectors.h"
#include "frmWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace BuilderDriver {

// Runs `drive` on the builder window once the menu item has shown it.
inline void WhenBuilderShows(const std::function<void(frmWizard &)> &drive)
{
    QTimer::singleShot(0, [drive] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<frmWizard *>(top); w && w->isVisible()) {
                drive(*w);
                return;
            }
        QFAIL("the builder window did not show");
    });
}

// On the current screen, the option at `position` (from 0).
inline void Choose(frmWizard &w, int position)
{
    w.Option1(ScreenVectors::ScreenTable[size_t(w.CurrentScreen())][ScreenVectors::FirstOption] + position)->click();
}

// Basic PID with Analog Input 3 as feedback, up to the finish screen.
inline void WalkBasicPid(frmWizard &w)
{
    w.CheckBox(0)->setChecked(false);
    const QList<QPair<int, int>> answers{{0, -1}, {2, 0},  {3, 2},   {4, -1},  {6, 0},  {9, -1},
                                         {8, -1}, {10, 1}, {120, 1}, {88, -1}, {83, 0}, {84, -1}};
    for (const auto &a : answers) {
        QCOMPARE(w.CurrentScreen(), a.first);
        if (a.second >= 0)
            Choose(w, a.second);
        w.CmdNav(3)->click();
    }
    QCOMPARE(w.CurrentScreen(), 24);
}

} // namespace BuilderDriver

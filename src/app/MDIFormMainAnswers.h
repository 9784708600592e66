#pragma once
// The main window's public variables that the connection prompts write
// into: the make-permanent answer ("0", "1" or "2", the main window's Tag)
// and whether the version notice stays hidden for the rest of the run. Until
// the main window holds them itself, one program-wide object keeps them;
// the prompts take the object to write into, this one by default.

#include <QString>

struct MDIFormMainAnswers
{
    // The answer of the make-permanent question; left alone when the window
    // is closed without one of its buttons.
    QString Tag;
    // Set by the version notice's check box; never saved.
    bool InhibitDisplayOfVersionConflicts = false;

    static MDIFormMainAnswers &Instance();
};

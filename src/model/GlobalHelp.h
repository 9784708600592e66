#pragma once
// The program's one help object. The main window sets its help file at
// start-up; every Help button and F1 key opens its topic through it.

class ClassMyHtmlHelp;

namespace Global {

ClassMyHtmlHelp &Help();

} // namespace Global

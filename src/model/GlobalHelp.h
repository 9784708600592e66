#pragma once
// The program's one help object, on the help file of the program folder.

class ClassMyHtmlHelp;

namespace Global {

// Created on first use on "qx link.chm"; lives for the whole run.
ClassMyHtmlHelp &Help();

} // namespace Global

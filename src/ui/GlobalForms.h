#pragma once
// Window questions of the module Global that need the window list.

class QWidget;

namespace Global {

// False as soon as a loaded window other than `form` is visible and usable
// (enabled and not blocked by a modal window); true when there is none.
bool NoOtherFormActive(QWidget *form);

} // namespace Global

#pragma once
// The three assistants' shared tables: caption, steps, focus, online-only
// controls, rows with their parameters, the application's functions and
// check, volts boxes, captures, loadcell boxes and calibration entries. Each
// assistant window starts from its table and adds its steps' own content.

#include "AssistantDesign.h"

namespace AssistantMembers {

Assistant::AssistantDesign Turret();
Assistant::AssistantDesign Ctcw();
Assistant::AssistantDesign Brake();

} // namespace AssistantMembers

#pragma once
// The values written to the controller's command parameter and the answers
// it gives in its status parameter. The program, the firmware loader and the
// simulated controller share them.

#include <QtGlobal>

// Parameter 9 takes the commands, parameter 10 reports on them.
constexpr qint16 COMMAND_ENTRY_PARAM = 9;
constexpr qint16 COMMAND_STATUS_PARAM = 10;

enum DeviceCommandCode : qint32 {
    // Opens the command register before every command; must match the controller.
    CMD_ENTRY_CODE = 0x5A3C,
    CMD_SAVE_PERMANENT = 101,
    CMD_LOAD_PERMANENT = 102,
    CMD_RESET = 104,
    CMD_REINITIALIZE = 105,
};

enum CommandStatusCode : qint32 {
    CMD_STATUS_DONE = 0,
    CMD_STATUS_READY = 1,
    CMD_STATUS_ERROR = 4,
};

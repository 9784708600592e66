#pragma once
// The controller as seen on the line: parameters with a fixed meaning, the
// values they answer with, the device commands and their statuses, and the
// Modbus function and exception codes. The program, the firmware loader and
// the simulated controller all take them from here.

#include <QtGlobal>

// Parameters with a fixed meaning.
constexpr int ADDR_TEST_PARAM = 1;  // answers AddrModeTestPattern in addressing mode 0
constexpr int ADDR_SHIFT_PARAM = 2; // answers AddrModeShiftPattern
constexpr int MODEL_PARAM = 3;
constexpr int FIRMWARE_MAJOR_PARAM = 6;
constexpr int FIRMWARE_MINOR_PARAM = 7;
constexpr int FIRMWARE_REVISION_PARAM = 8;
constexpr int COMMAND_ENTRY_PARAM = 9;   // takes the device commands
constexpr int COMMAND_STATUS_PARAM = 10; // reports on them
constexpr int PARAM_COUNT_PARAM = 15;
constexpr int RUN_MODE_PARAM = 132; // 0 is STOP
constexpr int ADDR_MODE_PARAM = 189;
constexpr int NETWORK_ADDRESS_PARAM = 458;
constexpr int PORT_A_BAUD_PARAM = 460;
constexpr int COM_A_VERSION_PARAM = 461; // then the version's other three parts
constexpr int NOT_PERMANENT_PARAM = 491; // 1 while changes are not yet permanent

// The fixed values of the address-test parameters.
constexpr quint16 AddrModeTestPattern = 0x5555;
constexpr quint16 AddrModeShiftPattern = 0xAAAA;

// One write request carries at most this many registers, one read this many.
constexpr int MaxRegistersPerWrite = 123;
constexpr int MaxRegistersPerRead = 125;
// The longest RTU frame, address and CRC included.
constexpr int MaxRtuFrameBytes = 256;
// The most data bytes one memory write (80) carries: the frame less address,
// function, memory area, three address bytes, count and CRC.
constexpr int MaxExtendedWriteBytes = MaxRtuFrameBytes - 9;
// Each memory area the extended reads and writes reach (the program image): 128 KB.
constexpr int MemoryAreaBytes = 131072;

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

enum ModbusFunctionCode : quint8 {
    FC_READ_HOLDING_REGISTERS = 3,
    FC_DIAGNOSTICS = 8,
    FC_WRITE_MULTIPLE_REGISTERS = 16,
    FC_EXTENDED_READ = 67,
    FC_EXTENDED_WRITE = 80,
};
// An exception reply carries the function code with this bit set.
constexpr quint8 FC_EXCEPTION_BIT = 0x80;

enum ModbusExceptionCode : qint32 {
    MB_EX_NONE = 0,
    MB_EX_ILLEGAL_FUNCTION = 1,
    MB_EX_ILLEGAL_DATA_ADDRESS = 2,
    MB_EX_ILLEGAL_DATA_VALUE = 3,
    MB_EX_SLAVE_DEVICE_FAILURE = 4,
    MB_EX_ACKNOWLEDGE = 5,
    MB_EX_SLAVE_DEVICE_BUSY = 6,
    MB_EX_NEGATIVE_ACKNOWLEDGE = 7,
    MB_EX_MEMORY_PARITY_ERROR = 8,
};

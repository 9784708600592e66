#pragma once
// Parameter numbers with a fixed meaning, attribute-word bits and write-flag
// values of the controller's parameter set.

#include <QtGlobal>

// Fixed parameters.
constexpr int MODEL_PARAM = 3;
constexpr int COMMAND_PARAM = 9;
constexpr int STATUS_PARAM = 10;
constexpr int PARAM_COUNT_PARAM = 15;
constexpr int RUN_MODE_PARAM = 132;
constexpr int FIRST_AUX_PARAM = 179;
constexpr int ADDR_MODE_PARAM = 189;
constexpr int NETWORK_ADDRESS_PARAM = 458;
constexpr int PORT_A_BAUD_PARAM = 460;

// Value of register 1 that answers the address test in addressing mode 0.
constexpr qint32 AddrModeTestPattern = 0x5555;

// One write request carries at most this many registers.
constexpr int MaxRegistersPerWrite = 123;
// One read request of the scan carries at most this many registers.
constexpr int MaxRegistersPerRead = 125;

// Bits of a parameter's attribute word.
enum ParamAttributeBits : qint32 {
    AttrDecimals = 3,
    AttrReadOnly = 8,
    AttrStopOnly = 16,
    AttrUnitMask = 31 << 5,
    AttrDestinationPointer = 1024,
    AttrUnsigned16 = 2048,
    AttrSourcePointer = 4096,
};

// The unit code of an attribute word (bits 5 to 9).
inline int UnitCodeOf(qint32 attributes) { return (attributes >> 5) & 31; }
// The number of decimals of an attribute word (bits 0 and 1).
inline int DecimalsOf(qint32 attributes) { return attributes & AttrDecimals; }

// Per-parameter write state.
enum ParamWriteFlagValue : qint32 {
    WriteFlagNone = 0,     // in step with the controller
    WriteFlagHeld = 1,     // device reads leave the parameter alone
    WriteFlagPending = 2,  // waiting to be written
};

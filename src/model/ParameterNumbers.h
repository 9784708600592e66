#pragma once
// Attribute-word bits and write-flag values of the controller's parameter
// set; the fixed parameter numbers are in the register map.

#include "RegisterMap.h"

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
    WriteFlagNone = 0,    // in step with the controller
    WriteFlagHeld = 1,    // device reads leave the parameter alone
    WriteFlagPending = 2, // waiting to be written
};

#pragma once
// The main window's side of the calibration assistants: what they ask of it
// (going online, making the parameters permanent, the help) and the
// calibrator items that open them.

class MDIFormMain;

void ConnectCalibrationAssistants(MDIFormMain &main);

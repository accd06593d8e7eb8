// Capabilities still to come, answered by the stand-ins of StandIns.cpp
// until they are built: the picture buttons of dialogs.
#pragma once
#include "interp/DialogTypes.h"

// --- dialogs --------------------------------------------------------------

// Says that the dialog's "Picture" controls are not shown.
void PictureControlsNotShown(CDialogType* type);

// The window class PWPBTN of a dialog's "Picture" control: it shows the
// bitmap that its window text names.
#pragma once

// Registers the class once (unless it exists); a failure is written to the
// debugger output.
void RegisterPictureButtonClass();

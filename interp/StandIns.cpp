// Stand-ins for the interpreter's capabilities still to come. Each names
// what replaces it.
#include "interp/StandIns.h"
#include "interp/Console.h"

// --- picture buttons: replaced by the window class PWPBTN, which shows a
// bitmap named by a "Picture" control's text. Until then such a control
// gets no window (the dialog opens without it), and saying so.

void PictureControlsNotShown(CDialogType* type) {
  for (const DialogControlDefRef& c : type->controls)
    if (c->kind == kControlPicture) {
      ConsolePrintf("Pictures are not shown in dialogs yet in this version.\n");
      return;
    }
}

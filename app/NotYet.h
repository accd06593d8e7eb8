// The one way the program says that a capability is still to come: the
// message "<capability> is not available in this version yet.", shown in a
// box, or carried by the one disabled entry of a submenu that cannot be
// filled yet.
#pragma once
#include <windows.h>
#include "base/Char.h"

// The message for the capability whose name is the program string id.
Char NotYetText(UINT capabilityId);
// Shows the message: no owner window, topmost, the information icon,
// language text 40 as its caption, through the message-box helper.
void ShowNotYetAvailable(UINT capabilityId);

// Stand-ins of the application framework, each kept until the capability
// named above it replaces it.
#include "app/DebugHostWindow.h"
#include "app/NotYet.h"
#include "resources/ProgramStrings.h"

// Replaced by the debug-message test window of the framework: meanwhile
// the user is told that it is not there yet.
void OpenDebugHostWindow() { ShowNotYetAvailable(IDS_CAP_DEBUG_WINDOW); }

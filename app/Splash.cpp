#include "app/Splash.h"
void ShowSplash() {}
void CloseSplash() {}

// Emulated mouse and keyboard input.
#pragma once
#include <windows.h>

// Binds the optional USER32 entry points used for input emulation.
void InitInputEmulation();

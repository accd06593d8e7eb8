// The splash window shown while the program starts.
#pragma once
void ShowSplash();
void CloseSplash();

#include "app/window/WindowFrame.h"

int FrameDestroyed = 0;

WindowFrame::~WindowFrame() { FrameDestroyed = 1; }

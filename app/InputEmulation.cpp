#include "app/InputEmulation.h"
void InitInputEmulation() {}

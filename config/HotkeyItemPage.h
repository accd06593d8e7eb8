// The Hotkey page of the item property sheets is declared with the other
// item pages.
#pragma once
#include "config/ItemSheet.h"

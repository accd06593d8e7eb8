// Locale settings of WIN.INI [intl] and the formatters that use them.
#pragma once
#include <windows.h>

struct IntlSettings {
  char sThousand[4] = ",";
};
extern IntlSettings Intl;
void ReadIntlSettings(IntlSettings& intl);

#include "app/Intl.h"
IntlSettings Intl;
void ReadIntlSettings(IntlSettings&) {}

/*
 * Hands out single settings from the global Config, read afresh on each call so that changes show
 * immediately.
 */
#include "items/ItemConfig.h"
#include "app/AppConfig.h"

int ConfiguredIconSize() { return Config.IconSize; }
int ConfiguredWithIcons() { return Config.WithIcons; }
int ConfiguredCacheSize() { return Config.INICacheSize; }
int ConfiguredDesktopCells() { return Config.Rows * Config.Cols; }
const char* ConfiguredDirectory() { return Config.ConfigDir.c_str(); }

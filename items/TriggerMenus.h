// Trigger menus and named menus of ROOT.MNU: each section holds one menu,
// whose first record is the item the trigger or the caller gets.
#pragma once
#include <windows.h>
#include "app/AppConfig.h"
#include "base/Char.h"

class GItem;

// A detached copy of record 1 of the section (one reference for the
// caller, its own children not built), or null when the section is
// missing, empty or its first entry has no label.
GItem* LoadNamedMenu(const AppConfig& record, const char* section);
// The same from a named file in the form of ROOT.MNU.
GItem* LoadNamedMenuFile(const char* rootPath, const char* section);
GItem* GetNamedMenu(const AppConfig& record, const char* section);
// LoadNamedMenu of the section whose name is a text of the program's own
// string table.
GItem* LoadTriggerMenuItem(const AppConfig& record, UINT sectionId);
// Drops the record's reference on a trigger item and empties the field.
void ReleaseTriggerMenuItem(GItem*& item);
// The ten triggers' menu items (record 1 of each trigger's section; the
// notification area's only on Windows 4.x), read by the program at start-up
// after the settings; items held before are released first.
void LoadTriggerMenuItems(AppConfig& record);
// Releases the ten triggers' items.
void ReleaseTriggerMenuItems(AppConfig& record);

void WriteRootMenuInt(const AppConfig& record, const char* section, const char* key, int value);
void WriteOnlyDesktopFlag(const AppConfig& record, int value, const char* section);
void WriteDeaktivatedFlag(const AppConfig& record, int value, const char* section);

// Writes the item as record 1 of the section; null deletes the section.
void WriteTriggerMenu(const AppConfig& record, GItem* item, const char* section);

// The same writers on a named file in the form of ROOT.MNU (a copy of it
// being rewritten); 1 when every write of the system succeeded.
int WriteTriggerMenuFile(const char* rootPath, GItem* item, const char* section);
int WriteRootMenuIntFile(const char* rootPath, const char* section, const char* key, int value);
// Reloads the trigger whose ROOT.MNU section the changed submenu is.
void ReloadTriggerMenu(AppConfig& record, GItem* changed);

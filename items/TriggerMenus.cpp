/*
 * Loads, reloads and writes the menus kept as sections of ROOT.MNU. To load one, a temporary
 * submenu is expanded for the section, its first child is cloned and cut loose, and the temporary
 * tree is released; writing an item uses the same kind of temporary owner. One table ties each
 * trigger's section to its field in AppConfig and drives loading, releasing and reloading. A
 * reload releases the item held so far, so a pointer taken from such a field must not be kept
 * across it without a reference.
 */
#include "items/TriggerMenus.h"
#include <cstring>
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Texts.h"
#include "commands/TrayIcons.h"
#include "items/INIItem.h"
#include "items/ItemPaths.h"
#include "items/ItemTree.h"
#include "items/ProfileStore.h"
#include "resources/ProgramStrings.h"
#include "winmgr/TitleBarButtons.h"

namespace {
// The temporary owner of a trigger section: a submenu without head entry
// for the section in ROOT.MNU.
SubINIItem* MakeSectionOwner(const char* path, const char* section) {
  // The head is switched off before anything expands the owner, because LoadNamedMenuFile takes
  // the first child to be record 1.
  SubINIItem* owner = new (std::nothrow) SubINIItem(section, path);
  if (owner && owner->SubItemFlags) owner->SubItemFlags->bWithoutHead = 1;
  return owner;
}
}  // namespace

GItem* LoadNamedMenu(const AppConfig& record, const char* section) {
  Char path;
  GetRootMenuPath(record, path);
  return LoadNamedMenuFile(path.c_str(), section);
}

GItem* LoadNamedMenuFile(const char* rootPath, const char* section) {
  if (!section || !rootPath || !*rootPath) return nullptr;
  SubINIItem* owner = MakeSectionOwner(rootPath, section);
  if (!owner) return nullptr;
  // Both switches are global and must cover this one Expand only. A return placed between setting
  // and clearing them would leave them on for every later expansion.
  BypassCacheLookup = 1;
  SkipCacheInsert = 1;
  owner->Expand();
  BypassCacheLookup = 0;
  SkipCacheInsert = 0;
  GItem* result = nullptr;
  GItem* child = owner->FirstChild;
  // A first entry without a label, or the placeholder for an empty menu, counts as no menu and
  // gives null.
  if (child && !child->Label.IsEmpty() && child->TypeCode != ItemTypeEmptyItem) {
    result = child->Clone();
    if (result) {
      // The links are cleared because the tree they may lead into is released just below; the copy
      // must not point to it.
      result->SetFirstChild(nullptr);
      result->SetContainer(nullptr);
      result->SetNext(nullptr);
      result->SetOrigin(nullptr);
    }
  }
  if (owner->FirstChild) ReleaseItemChain(owner->FirstChild);
  owner->ReleaseTree();
  return result;
}

GItem* GetNamedMenu(const AppConfig& record, const char* section) { return LoadNamedMenu(record, section); }

GItem* LoadTriggerMenuItem(const AppConfig& record, UINT sectionId) {
  char section[MAX_PATH];
  return LoadNamedMenu(record, LoadProgramText(sectionId, section, sizeof section));
}

// The field is emptied before the release, so code that runs during the release no longer finds
// the item there.
void ReleaseTriggerMenuItem(GItem*& item) {
  GItem* old = item;
  item = nullptr;
  if (old) old->Release();
}

void WriteRootMenuInt(const AppConfig& record, const char* section, const char* key, int value) {
  Char path;
  GetRootMenuPath(record, path);
  WriteRootMenuIntFile(path.c_str(), section, key, value);
}

// The longest number, "-2147483648", takes 12 bytes with its terminating zero and fits the buffer.
int WriteRootMenuIntFile(const char* rootPath, const char* section, const char* key, int value) {
  char text[16];
  wsprintfA(text, "%d", value);
  return WriteProfileEntry(section, key, kPlainKey, text, rootPath) ? 1 : 0;
}

// The key's name comes from the string table, so changing that text also changes which key of the
// file is written.
void WriteOnlyDesktopFlag(const AppConfig& record, int value, const char* section) {
  char key[MAX_PATH];
  WriteRootMenuInt(record, section, LoadProgramText(IDS_ONLY_DESKTOP, key, sizeof key), value);
}

void WriteDeaktivatedFlag(const AppConfig& record, int value, const char* section) {
  char key[MAX_PATH];
  WriteRootMenuInt(record, section, LoadProgramText(IDS_DEAKTIVATED, key, sizeof key), value);
}

void WriteTriggerMenu(const AppConfig& record, GItem* item, const char* section) {
  Char path;
  GetRootMenuPath(record, path);
  WriteTriggerMenuFile(path.c_str(), item, section);
}

int WriteTriggerMenuFile(const char* rootPath, GItem* item, const char* section) {
  if (!section || !rootPath || !*rootPath) return 0;
  if (!item) return WriteProfileEntry(section, nullptr, kPlainKey, nullptr, rootPath) ? 1 : 0;
  SubINIItem* owner = MakeSectionOwner(rootPath, section);
  if (!owner) return 0;
  // Success is judged by whether the count of failed writes has grown while the item was written,
  // since Write itself is not asked for a result here.
  const long failures = ProfileWriteFailures();
  item->Write(1, owner->Cmd.c_str(), owner);
  owner->Release();
  return ProfileWriteFailures() == failures ? 1 : 0;
}

namespace {
// The ten triggers with their ROOT.MNU sections.
struct Trigger {
  UINT section;
  TriggerMenu AppConfig::*field;
};
// A trigger without a row here is neither loaded, released nor reloaded by the functions below.
constexpr Trigger kTriggers[] = {
    {IDS_RIGHT_BUTTON, &AppConfig::RightTrigger},
    {IDS_MIDDLE_BUTTON, &AppConfig::MiddleTrigger},
    {IDS_CTRL_RIGHT_BUTTON, &AppConfig::CtrlRightTrigger},
    {IDS_LEFT_RIGHT_BUTTON, &AppConfig::LeftRightTrigger},
    {IDS_DOUBLE_CLICK, &AppConfig::DoubleClickTrigger},
    {IDS_TITLE_BAR, &AppConfig::TitleBarTrigger},
    {IDS_NEW_UI_TASKBAR, &AppConfig::TaskbarTrigger},
    {IDS_DESKBAR_LEFT, &AppConfig::DeskbarLeftTrigger},
    {IDS_DESKBAR_CENTER, &AppConfig::DeskbarCenterTrigger},
    {IDS_DESKBAR_RIGHT, &AppConfig::DeskbarRightTrigger},
};
}  // namespace

void LoadTriggerMenuItems(AppConfig& record) {
  for (const Trigger& t : kTriggers) {
    TriggerMenu& trigger = record.*t.field;
    // Released before the check that may skip the taskbar trigger, so its old item goes even when
    // no new one is read.
    ReleaseTriggerMenuItem(trigger.Item);
    // Before Windows 4.x there is no notification area: no menu for it.
    if (t.section == IDS_NEW_UI_TASKBAR && !App.isWindows4) continue;
    trigger.Item = LoadTriggerMenuItem(record, t.section);
  }
}

void ReleaseTriggerMenuItems(AppConfig& record) {
  for (const Trigger& t : kTriggers) ReleaseTriggerMenuItem((record.*t.field).Item);
}

// Acts only on a submenu that lies in ROOT.MNU itself and whose label equals a trigger's section
// name, upper and lower case included. Other changes leave the record as it is.
void ReloadTriggerMenu(AppConfig& record, GItem* changed) {
  if (!changed || changed->TypeCode != ItemTypeSubINIItem) return;
  Char path;
  GetRootMenuPath(record, path);
  if (!IsSameMenuFileName(changed->Cmd.c_str(), path.c_str())) return;
  char section[MAX_PATH];
  for (const Trigger& t : kTriggers) {
    if (std::strcmp(changed->Label.c_str(), LoadProgramText(t.section, section, sizeof section)) != 0) continue;
    TriggerMenu& trigger = record.*t.field;
    ReleaseTriggerMenuItem(trigger.Item);
    // The buffer still holds the name that matched, as the comparison above filled it for this
    // row.
    trigger.Item = LoadNamedMenu(record, section);
    // The title buttons and the tray follow once the new item is in its field; called earlier,
    // they would run while the field is empty.
    if (t.section == IDS_TITLE_BAR) TitleButtons.Reload();
    else if (t.section == IDS_NEW_UI_TASKBAR) Tray.Reload();
    return;
  }
}

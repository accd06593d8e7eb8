#include "shell/RecentMenu.h"
#include <shlobj.h>
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/Debug.h"
#include "items/INIItem.h"
#include "items/ItemPaths.h"
#include "items/ItemRecord.h"
#include "items/ItemTree.h"
#include "items/ProfileStore.h"
#include "items/TriggerMenus.h"
#include "resources/ProgramStrings.h"
#include "shell/ShellItems.h"
#include "shell/ShellNamespace.h"

namespace {

void SystemRecentDocs(UINT flags, LPCVOID data) { SHAddToRecentDocs(flags, data); }
ShellRecentDocsFn g_recentDocs = SystemRecentDocs;

// The default recent menu: the HistoryLabel section of RECENT.MNU.
GItem* NewDefaultRecentMenu() {
  char file[MAX_PATH];
  const char* label = Config.HistoryLabel.IsEmpty() ? LoadProgramTextOr(IDS_OFTEN_USED, "Often Used", TextBuffer,
                                                                          static_cast<int>(sizeof TextBuffer))
                                                    : Config.HistoryLabel.c_str();
  Char section = label;
  return new (std::nothrow) SubINIItem(section.c_str(), LoadProgramTextOr(IDS_RECENT_MENU_FILE, "RECENT.MNU", file,
                                                                           sizeof file));
}

// The named menu "Recent folder" when it is a menu-file submenu, else the
// default recent menu. One reference for the caller.
GItem* FindRecentMenu() {
  char name[64];
  if (GItem* named = GetNamedMenu(Config, LoadProgramTextOr(IDS_RECENT_FOLDER, "Recent folder", name, sizeof name))) {
    if (named->TypeCode == ItemTypeSubINIItem) return named;
    named->Release();
  }
  return NewDefaultRecentMenu();
}

// Whether a resolved menu file names a place of its own: with no
// configuration directory a bare name would land in the current drive's
// root or the Windows directory.
bool IsAnchoredPath(const char* path) {
  return path && ((path[0] && path[1] == ':' && path[2] == '\\') || (path[0] == '\\' && path[1] == '\\'));
}

// Whether the [History] filter lets the item's command be recorded.
bool PassesFilter(const char* cmd) {
  if (!Config.AddDocs && !Config.AddExes) return true;
  const bool document = LookupFileType(cmd) != 0;
  const bool program = IsProgramFile(cmd) != 0;
  if (!document && !program) return false;
  if (document && !Config.AddDocs) return false;
  if (program && !Config.AddExes) return false;
  return true;
}

}  // namespace

ShellRecentDocsFn SetShellRecentDocsHandler(ShellRecentDocsFn handler) {
  ShellRecentDocsFn old = g_recentDocs;
  g_recentDocs = handler ? handler : SystemRecentDocs;
  return old;
}

int FindRecentRecord(GItem* menu, GItem* item) {
  if (!menu || !item) return 0;
  const Char file = ResolveMenuFilePath(menu->Cmd.c_str());
  const char* cmdKey = ItemKeyName(KeyCmd);
  char value[MAX_PATH];
  for (int n = 1;; ++n) {
    ReadProfileEntry(menu->Label.c_str(), cmdKey, n, "", value, sizeof value, file.c_str());
    if (lstrcmpiA(value, item->Cmd.c_str()) == 0) return n;
    if (!value[0]) return 0;
  }
}

void DeleteItemRecords(const char* section, int first, int last, const char* file) {
  if (first < 1 || last < first) return;
  ProfileSectionEdit edit(section, file);
  for (int n = first; n <= last; ++n) DeleteItemRecordKeys(section, n, file);
}

void DeleteChildRecords(GItem* submenu, int limit) {
  if (!submenu) return;
  const Char file = ResolveMenuFilePath(submenu->Cmd.c_str());
  ProfileSectionEdit edit(submenu->Label.c_str(), file.c_str());
  for (GItem* child = submenu->FirstChild; child; child = child->Next)
    if (child->RecordIndex > limit) child->DeleteKeys(child->RecordIndex, file.c_str(), submenu);
}

void AddToShellRecentDocs(GItem* item) {
  if (!item) return;
  TPidl pidl;
  if (item->TypeCode == ItemTypeGShellItem || item->TypeCode == ItemTypeGShellFolder) {
    pidl = ShellObjectPidl(item);
  } else {
    char path[MAX_PATH] = "";
    if (!item->GetFilePath(path) || !path[0]) return;
    TShellItem shellItem(path);
    if (!shellItem.IsValid()) return;
    pidl = shellItem.GetAbsolutePidl();
  }
  if (pidl) g_recentDocs(SHARD_PIDL, pidl.get());
}

void AddToRecentMenu(GItem* item) {
  // The program's own temporary entries (the command prompt's batch file,
  // deleted at exit) would be dead entries by the next start.
  if (!item || item->NotRecorded) return;
  if (App.isWindows4 && Config.UseSystemRecent) {
    AddToShellRecentDocs(item);
    return;
  }
  if (Config.MaxHistoryItems <= 0) return;
  if (!PassesFilter(item->Cmd.c_str())) return;
  GItem* menu = FindRecentMenu();
  if (!menu) return;
  const Char file = ResolveMenuFilePath(menu->Cmd.c_str());
  const std::string section = menu->Label.c_str();
  // A menu file that cannot be written is left as it is: the records are
  // moved by several writes, and a half-done move would lose one.
  if (!IsAnchoredPath(file.c_str()) || !MenuStoreWritable(file.c_str())) {
    DebugPrint("recent items: %s cannot be written\n", file.c_str());
    menu->Release();
    return;
  }
  const int found = FindRecentRecord(menu, item);
  if (found == 1) {
    menu->Release();
    return;
  }
  if (found >= 2) DeleteItemRecord(section.c_str(), found, file.c_str());
  InsertItemRecord(menu, item, section.c_str(), 1, file.c_str());
  const int freeIndex = FindFreeItemIndex(section.c_str(), file.c_str());
  if (freeIndex > Config.MaxHistoryItems)
    DeleteItemRecords(section.c_str(), Config.MaxHistoryItems + 1, freeIndex, file.c_str());
  HookManager.QueueChangedItem(menu);
  menu->Release();
  HookManager.FlushChangedItems();
}

void ClearRecentMenu() {
  GItem* menu = NewDefaultRecentMenu();
  if (!menu) return;
  menu->Expand();
  DeleteChildRecords(menu, 0);
  if (menu->FirstChild) ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
}

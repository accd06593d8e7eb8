// The drop rules of the item classes and the chain query.
#include "items/DropRules.h"
#include <shlobj.h>
#include <cstring>
#include <string>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/WinUtil.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemPaths.h"
#include "items/MoreItem.h"
#include "items/SimpleItems.h"
#include "shell/ShellItems.h"
#include "winmgr/Pager.h"

namespace {

bool Is(const Char& text, const char* name) { return std::strcmp(text.c_str(), name) == 0; }
bool SoFar(DWORD effect, DWORD a, DWORD b) { return effect == a || effect == b; }

// A path without the backslash that may end it (a root keeps its own).
std::string PathKey(const char* path) {
  std::string key = path ? path : "";
  while (key.size() > 3 && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  return key;
}

bool SamePath(const char* a, const char* b) { return lstrcmpiA(PathKey(a).c_str(), PathKey(b).c_str()) == 0; }

// Whether path lies below directory (not the directory itself).
bool PathInside(const char* path, const char* directory) {
  const std::string p = PathKey(path), d = PathKey(directory);
  if (d.empty() || p.size() <= d.size()) return false;
  const bool separated = d.back() == '\\' || p[d.size()] == '\\' || p[d.size()] == '/';
  return separated && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, p.c_str(), static_cast<int>(d.size()),
                                     d.c_str(), static_cast<int>(d.size())) == CSTR_EQUAL;
}

// The directory a path lies in (C:\ for C:\A), empty when none.
std::string ParentPath(const char* path) {
  const std::string p = PathKey(path);
  const size_t cut = p.find_last_of("\\/");
  if (cut == std::string::npos) return std::string();
  return p.substr(0, cut == 2 && p[1] == ':' ? 3 : cut);
}

// Whether the two items stand for the same entry: the same item, or a copy
// of it (the dragged items of a drag are copies).
bool SameEntry(GItem* a, GItem* b) {
  if (a == b) return true;
  return a && b && a->TypeCode == b->TypeCode && a->RecordIndex == b->RecordIndex &&
         std::strcmp(a->Label.c_str(), b->Label.c_str()) == 0 && std::strcmp(a->Cmd.c_str(), b->Cmd.c_str()) == 0 &&
         std::strcmp(a->Params.c_str(), b->Params.c_str()) == 0;
}

// Whether two menu-file submenus show the same section of the same file.
bool SameMenuStore(GItem* a, GItem* b) {
  return a && b && a->TypeCode == ItemTypeSubINIItem && b->TypeCode == ItemTypeSubINIItem &&
         lstrcmpiA(a->Label.c_str(), b->Label.c_str()) == 0 && IsSameResolvedFile(a->Cmd.c_str(), b->Cmd.c_str());
}

// The longest chain of menus a target is looked up through.
constexpr int kMaxMenuDepth = 256;

}  // namespace

int DropsOnItself(GItem* target, GItem* dragged) {
  if (!target || !dragged) return 0;
  // The entry itself, or a menu that holds the target: a submenu dropped
  // into itself or into one of its own submenus.
  int depth = 0;
  for (GItem* menu = target; menu && depth < kMaxMenuDepth; menu = menu->Origin, ++depth)
    if (SameEntry(dragged, menu) || SameMenuStore(dragged, menu)) return 1;
  return 0;
}

int ChainDropsOnItself(GItem* target, GItem* chain) {
  if (!target) return 0;
  char targetPath[MAX_PATH] = "";
  target->GetFilePath(targetPath);
  // A folder dropped from elsewhere is a directory entry with a submenu.
  const bool directory = target->TypeCode == ItemTypeSubDirItem || target->TypeCode == ItemTypeDrivesItem ||
                         target->TypeCode == ItemTypeGShellFolder || (target->IsDirEntry && target->HasSubmenu);
  for (GItem* it = chain; it; it = it->Next) {
    if (DropsOnItself(target, it)) return 1;
    char path[MAX_PATH];
    if (!targetPath[0] || !*DraggedItemPath(it, path)) continue;
    if (SamePath(targetPath, path)) return 1;
    if (directory && DropsIntoOwnPlace(targetPath, it)) return 1;
  }
  return 0;
}

int DropsIntoOwnPlace(const char* directory, GItem* dragged) {
  char path[MAX_PATH];
  if (!directory || !*directory || !*DraggedItemPath(dragged, path)) return 0;
  // The directory itself, one inside it, or the directory it lies in already.
  return SamePath(directory, path) || PathInside(directory, path) || SamePath(ParentPath(path).c_str(), directory)
             ? 1
             : 0;
}

const char* DraggedItemPath(GItem* item, char* buffer) {
  buffer[0] = 0;
  if (!item) return buffer;
  item->GetFilePath(buffer);
  if (!buffer[0] && IsArchivePath(item->Cmd.c_str())) lstrcpynA(buffer, item->Cmd.c_str(), MAX_PATH);
  return buffer;
}

int IsNamelessFileEntry(GItem* item) {
  return item && (item->TypeCode == ItemTypeDirItem || item->TypeCode == ItemTypeSubDirItem) && item->Cmd.IsEmpty()
             ? 1
             : 0;
}

DWORD QueryDropEffectForChain(GItem* target, GItem* chain, DWORD keyState) {
  if (!target || !chain) return DropNone;
  // A drag let go over itself does nothing.
  if (ChainDropsOnItself(target, chain)) return DropNone;
  DWORD effect = DropNone;
  for (GItem* it = chain; it; it = it->Next) {
    effect = target->QueryDropEffect(it, effect, keyState);
    if (effect == DropNone) break;
  }
  return effect;
}

DWORD ProgramDropRule(GItem* target, GItem* dragged, DWORD effect) {
  char targetPath[MAX_PATH], draggedPath[MAX_PATH];
  if (!target || !target->GetFilePath(targetPath) || !IsProgramFile(targetPath)) return DropNone;
  if (!*DraggedItemPath(dragged, draggedPath)) return DropNone;
  // A program is not started with its own path.
  if (SamePath(targetPath, draggedPath)) return DropNone;
  return effect == DropNone || effect == DropCopy || effect == DropInternal ? DropInternal : DropNone;
}

DWORD FileDropRule(GItem* target, GItem* dragged, DWORD effect) {
  if (target && IsArchivePath(target->Cmd.c_str())) return DropNone;
  return ProgramDropRule(target, dragged, effect);
}

DWORD InternalCommandDropRule(GItem* target, GItem* dragged, DWORD effect) {
  if (!target) return DropNone;
  const Char& cmd = target->Cmd;
  if (Is(cmd, "MNU_CLIPBOARD") || Is(cmd, "MNU_DUSTBIN"))
    return SoFar(effect, DropNone, DropInternal) ? DropInternal : DropNone;
  if (Is(cmd, "MNU_PRINTER")) {
    char path[MAX_PATH];
    if (!*DraggedItemPath(dragged, path) || !FileOrMemberExists(path) || DirectoryExists(path)) return DropNone;
    return SoFar(effect, DropNone, DropInternal) ? DropInternal : DropNone;
  }
  if (Is(cmd, "MNU_VD")) {
    if (!Pager) return DropNone;
    // A window is moved to the desktop at the drop; anything else needs
    // the desktop under the pointer now, so that its target can be reached.
    if (!dragged || dragged->TypeCode != ItemTypeTaskItem) target->Execute(nullptr);
    return DropInternal;
  }
  return DropNone;
}

DWORD CollectionDropRule(GItem* target, DWORD effect) {
  if (!target || !(Is(target->Cmd, "MNU_ITEMCOLLECTION") || Is(target->Cmd, "MNU_SYSSHELF"))) return DropNone;
  return SoFar(effect, DropNone, DropCopy) ? DropCopy : DropNone;
}

DWORD MenuFileDropRule(GItem* dragged, DWORD effect, DWORD keyState) {
  if (!dragged) return DropNone;
  switch (dragged->TypeCode) {
    case ItemTypeINIItem:
    case ItemTypeHDivItem:
    case ItemTypeInternalMNUExecItem:
    case ItemTypeSubINIItem:
    case ItemTypeDrivesItem:
    case ItemTypeTaskListMenu:
    case ItemTypeInternalMNUSubItem:
      if (keyState & DropKeyShift) {
        if (SoFar(effect, DropNone, DropMove)) return DropMove;
        return effect == DropLink ? DropLink : DropNone;
      }
      return SoFar(effect, DropNone, DropLink) ? DropLink : DropNone;
    case ItemTypeDirItem:
    case ItemTypeSubDirItem:
      if (IsNamelessFileEntry(dragged)) return DropNone;
      return SoFar(effect, DropNone, DropLink) ? DropLink : DropNone;
    default:
      return DropNone;
  }
}

DWORD DirectoryDropRule(const char* directory, GItem* dragged, DWORD effect, DWORD keyState) {
  if (!dragged || !directory) return DropNone;
  switch (dragged->TypeCode) {
    case ItemTypeDirItem:
    case ItemTypeSubDirItem:
      break;
    case ItemTypeGShellItem:
    case ItemTypeGShellFolder:
      if (!(ShellObjectAttributes(dragged) & SFGAO_FILESYSTEM)) return DropNone;
      break;
    default:
      return DropNone;
  }
  // Nothing is copied or moved onto itself, into itself or where it is.
  if (DropsIntoOwnPlace(directory, dragged)) return DropNone;
  const bool shift = (keyState & DropKeyShift) != 0;
  const bool ctrl = (keyState & DropKeyCtrl) != 0;
  char path[MAX_PATH];
  DraggedItemPath(dragged, path);
  const bool member = IsArchivePath(path) != 0;
  if (IsArchiveFile(directory)) {
    if (member) return DropNone;
    return shift ? DropMove : DropCopy;
  }
  // Nothing to copy without a path.
  if (!path[0]) return DropNone;
  if (member) {
    if (!shift && SoFar(effect, DropNone, DropCopy)) return DropCopy;
    if (shift && SoFar(effect, DropNone, DropMove)) return DropMove;
  }
  const bool windows4 = App.isWindows4 != 0;
  if (windows4 && ctrl && shift && SoFar(effect, DropNone, DropLink)) return DropLink;
  if (windows4 && !ctrl && !shift && IsProgramFile(path) && SoFar(effect, DropNone, DropLink)) return DropLink;
  if (!IsSameDrive(directory, path)) {
    if (shift) return SoFar(effect, DropNone, DropMove) ? DropMove : DropNone;
    return SoFar(effect, DropNone, DropCopy) ? DropCopy : DropNone;
  }
  if (ctrl) return SoFar(effect, DropNone, DropCopy) ? DropCopy : DropNone;
  return SoFar(effect, DropNone, DropMove) ? DropMove : DropNone;
}

DWORD WindowDropRule(HWND window) {
  if (window && IsWindow(window)) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    BringWindowToFront(window);
  }
  return DropCopy;
}

DWORD ShellItemDropRule(GItem* target, DWORD attributes, int originSpecialFolder, GItem* dragged, DWORD effect) {
  if ((attributes & (SFGAO_FILESYSTEM | SFGAO_DROPTARGET)) == (SFGAO_FILESYSTEM | SFGAO_DROPTARGET))
    return FileDropRule(target, dragged, effect);
  switch (originSpecialFolder) {
    case CSIDL_PRINTERS: return DropInternal;
    case CSIDL_SENDTO: return DropLink;
    case CSIDL_BITBUCKET: return DropMove;
    default: return DropNone;
  }
}

DWORD ShellFolderDropRule(const char* path, DWORD attributes, int specialFolder, GItem* dragged, DWORD effect,
                          DWORD keyState) {
  if ((attributes & (SFGAO_FILESYSTEM | SFGAO_DROPTARGET)) == (SFGAO_FILESYSTEM | SFGAO_DROPTARGET))
    return DirectoryDropRule(path, dragged, effect, keyState);
  return specialFolder == CSIDL_BITBUCKET ? DropMove : DropNone;
}

// ---------------------------------------------------------------- the classes' rules

DWORD GItem::QueryDropEffect(GItem* dragged, DWORD effect, DWORD) { return ProgramDropRule(this, dragged, effect); }

DWORD INIItem::QueryDropEffect(GItem* dragged, DWORD effect, DWORD) { return ProgramDropRule(this, dragged, effect); }

DWORD SubINIItem::QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) {
  return MenuFileDropRule(dragged, effect, keyState);
}

DWORD EmptyItem::QueryDropEffect(GItem*, DWORD, DWORD) { return DropNone; }
DWORD MoreItem::QueryDropEffect(GItem*, DWORD, DWORD) { return DropNone; }

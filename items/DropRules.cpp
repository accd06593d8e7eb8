// The drop rules of the item classes and the chain query.
#include "items/DropRules.h"
#include <shlobj.h>
#include <cstring>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/WinUtil.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/MoreItem.h"
#include "items/SimpleItems.h"
#include "shell/ShellItems.h"
#include "winmgr/Pager.h"

namespace {

bool Is(const Char& text, const char* name) { return std::strcmp(text.c_str(), name) == 0; }
bool SoFar(DWORD effect, DWORD a, DWORD b) { return effect == a || effect == b; }

}  // namespace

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

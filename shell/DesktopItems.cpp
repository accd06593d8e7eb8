// The program's own item windows saved at exit and reopened at the next
// start: the "Pinned Menu" and "Hierarchical List" windows as records of
// the section DesktopItems of QLMX.INI, the Browsers in the registry store.
#include "shell/DesktopItems.h"
#include <windows.h>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "base/ListNode.h"
#include "base/Debug.h"
#include "base/ModuleText.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ProfileStore.h"
#include "menuview/ItemListModel.h"
#include "resources/ProgramStrings.h"
#include "shell/MenuBatch.h"
#include "shell/SavedBrowsers.h"
#include "winmgr/Pager.h"
#include "winmgr/WindowListNode.h"

namespace {

// A clone of the window's root item standing alone, placed where the
// window is, in the form of the window; null when the window is none the
// record writer takes.
GItem* RecordOfWindow(HWND window, int form) {
  ZWindow* object = WindowObjectOf(window);
  ItemListModel* model = object ? object->GetIconSource() : nullptr;
  GItem* root = model ? model->Root : nullptr;
  if (!root || !root->IsStorable()) return nullptr;
  HWND view = model->ViewHwnd();
  HWND parent = view ? GetParent(view) : nullptr;
  ZWindow* parentObject = parent ? WindowObjectOf(parent) : nullptr;
  if (!view || !WindowObjectOf(view) || !parentObject || !parentObject->frame || !root->SubItemFlags) return nullptr;
  WindowPosition* position = new (std::nothrow) WindowPosition;
  if (!position) return nullptr;
  CaptureWindowPosition(position, parent);
  GItem* clone = root->Clone();
  if (!clone) {
    delete position;
    return nullptr;
  }
  clone->DropLinks();
  delete clone->WindowPosition;
  clone->WindowPosition = position;
  if (clone->SubItemFlags) clone->SubItemFlags->iDefaultPinForm = form;
  return clone;
}

}  // namespace

void SaveDesktopItems(MouseHookManager* manager) {
  if (!manager) return;
  // The windows are placed as seen from the first desktop, whoever asks
  // for the save.
  if (Pager) SwitchDesktop(Pager, 1, 1);
  const std::string ini = Config.IniPath.c_str() ? Config.IniPath.c_str() : "";
  if (ini.empty()) return;
  char sectionName[64];
  LoadProgramText(IDS_DESKTOP_ITEMS, sectionName, sizeof sectionName);
  // The records first, so that the section is written once, whole.
  std::vector<GItem*> records;
  const struct {
    uint32_t kind;
    int form;
  } kinds[] = {{ZWindow::KindPinnedMenu, 1}, {ZWindow::KindHierList, 2}};
  for (const auto& k : kinds) {
    ListNode* chain = manager->ListAppWindows(nullptr, k.kind);
    for (ListNode* node = chain; node; node = node->next) {
      HWND w = static_cast<WindowListNode*>(node)->window;
      if (!w) continue;
      if (GItem* record = RecordOfWindow(w, k.form)) records.push_back(record);
    }
    ListNode::FreeChain(chain);
  }
  // A read-only file keeps its section as it is (Wine's profile writes
  // would replace the file all the same).
  const DWORD attributes = GetFileAttributesA(ini.c_str());
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (readOnly) DebugPrintf("desktop items: %s is read-only; its section is left as it was", ini.c_str());
  GItem* owner = readOnly ? nullptr : new (std::nothrow) GItem;
  if (owner) {
    owner->Label = sectionName;
    owner->Cmd = ini.c_str();
    if (records.empty()) {
      WriteProfileEntry(sectionName, nullptr, kPlainKey, nullptr, ini.c_str());
    } else {
      ProfileSectionEdit edit(sectionName, ini.c_str());
      // The old keys go within the same write.
      std::vector<char> names(32768);
      const DWORD n = GetPrivateProfileStringA(sectionName, nullptr, "", names.data(),
                                               static_cast<DWORD>(names.size()), ini.c_str());
      for (const char* p = names.data(); p < names.data() + n && *p; p += std::strlen(p) + 1)
        WriteProfileEntry(sectionName, p, kPlainKey, nullptr, ini.c_str());
      int number = 1;
      for (GItem* record : records) record->Write(number++, ini.c_str(), owner);
    }
    owner->Release();
  }
  for (GItem* record : records) record->Release();
  SaveBrowsers();
}

void RestoreDesktopItems(MouseHookManager*) {
  const std::string ini = Config.IniPath.c_str() ? Config.IniPath.c_str() : "";
  char sectionName[64];
  LoadProgramText(IDS_DESKTOP_ITEMS, sectionName, sizeof sectionName);
  const int follow = Config.SwitchToActiveWindow;
  Config.SwitchToActiveWindow = 0;
  if (!ini.empty()) RunMenuItems(sectionName, ini.c_str());
  RestoreBrowsers();
  PumpMessages(&App, 300);
  Config.SwitchToActiveWindow = follow;
}

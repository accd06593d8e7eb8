/*
 * Executes the entries of a menu without showing it. RunMenuItems builds a temporary submenu,
 * expands it, runs its children in order and releases it. RunMenuBatch feeds it from an item's
 * Params, and RunStartupItems from the start-up texts, with StartupItemsRunning set for the whole
 * time.
 */
#include "shell/MenuBatch.h"
#include <windows.h>
#include <cstring>
#include <new>
#include <string>
#include "app/Application.h"
#include "app/Texts.h"
#include "base/FileBasics.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DesktopItems.h"
#include "shell/DirItems.h"

int StartupItemsRunning = 0;

int RunMenuItems(const char* label, const char* source) {
  char marker[32];
  LoadProgramTextOr(IDS_MNU_SHELLDIR_BLANK, "MNU_SHELLDIR ", marker, sizeof marker);
  const char* from = source ? source : "";
  GItem* menu;
  // The marker counts anywhere in the source. What has no marker and is no existing directory is
  // taken for a menu file, an empty source included.
  if (std::strstr(from, marker) || DirectoryExists(from)) menu = new (std::nothrow) SubDirItem;
  else menu = new (std::nothrow) SubINIItem;
  if (!menu) return 1;
  if (label && *label) menu->Label = label;
  if (*from) menu->Cmd = from;
  menu->Expand();
  // Each entry runs as if chosen in a menu, one after another; an entry
  // that goes away meanwhile is held until its successor is known.
  for (GItem* entry = menu->FirstChild; entry;) {
    entry->AddRef();
    entry->Execute(nullptr);
    // Read only after Execute, so that a chain changed by the entry is followed as it now stands.
    GItem* next = entry->Next;
    if (next) next->AddRef();
    entry->Release();
    if (next) next->Release();
    entry = next;
  }
  if (menu->FirstChild) ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
  return 1;
}

int RunMenuBatch(GItem* item, GItem*) {
  // The whole of Params: a cut text could name another file.
  const std::string params = item ? item->Params.c_str() : "";
  // The first ";" splits: "Games;C:\a;b" gives the label "Games" and the source "C:\a;b".
  const size_t semicolon = params.find(';');
  if (semicolon == std::string::npos) return 0;
  const std::string label = params.substr(0, semicolon);
  const std::string source = params.substr(semicolon + 1);
  return RunMenuItems(label.c_str(), source.c_str());
}

void RunStartupItems(ApplicationObject* app) {
  // Shift held at this moment skips both runs below.
  if (ShiftKeyHeld()) return;
  char label[MAX_PATH];
  LoadLanguageText(IDL_STARTUP_SECTION, label, sizeof label);
  char source[1024];
  LoadLanguageText(IDL_STARTUP_SOURCE, source, sizeof source);
  StartupItemsRunning = 1;
  RunMenuItems(label, source);
  // A null app stands for the global App. On Windows 4.x the StartUp shell folder runs after the
  // menu section, still under the flag.
  if ((app ? app : &App)->isWindows4) {
    LoadLanguageText(IDL_STARTUP_SECTION, label, sizeof label);
    char folder[64];
    RunMenuItems(label, LoadProgramTextOr(IDS_MNU_SHELLDIR_STARTUP, "MNU_SHELLDIR StartUp", folder, sizeof folder));
  }
  StartupItemsRunning = 0;
}

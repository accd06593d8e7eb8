// InternalMNUSubItem::Expand: the filler of each command submenu, the
// placeholder of one that stays empty, and the small fillers that belong
// to no other part: the clipboard, the dustbin and the sample list.
#include <new>
#include <vector>
#include "app/Texts.h"
#include "items/ClipboardItems.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "items/GlobalHotkeys.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "menuview/History.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "winmgr/DesktopMenus.h"

namespace {
// The entry after which the next one is appended: the chain end of the
// submenu's last child, or the submenu itself while it has none.
GItem* AppendPosition(GItem* submenu) {
  GItem* last = GItem::LastChild(submenu);
  return last ? last->GetChainEnd() : submenu;
}
}  // namespace

void InternalMNUSubItem::Expand() {
  if (FirstChild) return;
  if (IsCommand(Cmd, IDS_MNU_VDS)) {
    BuildDesktopListMenu(this);
    DesktopListMenu = 1;
  } else if (IsCommand(Cmd, IDS_MNU_LISTICONS)) {
    ListFileIcons(this);
  } else if (IsCommand(Cmd, IDS_MNU_LISTSUBMENUS)) {
    ListIniSections(this);
  } else if (IsCommand(Cmd, IDS_MNU_LIST_ALLMNUCMDS)) {
    ListAllCommands(this);
  } else if (IsCommand(Cmd, IDS_MNU_TASKS)) {
    FillTaskList(this);
  } else if (IsCommand(Cmd, IDS_QLU_QLTASKBAR)) {
    FillTaskBarSubmenu(this);
  } else if (IsCommand(Cmd, IDS_MNU_QLTASKSSYSMENU)) {
    BuildTaskBarSystemMenu(this);
  } else if (IsCommand(Cmd, IDS_MNU_QLTASKSSYSMENUDOWITHALL)) {
    BuildAllTasksMenu(this);
  } else if (IsCommand(Cmd, IDS_MNU_QLTASKPROPSUB)) {
    BuildTaskBarPropertiesMenu(this);
  } else if (IsCommand(Cmd, IDS_MNU_SAMPLEITEMLIST)) {
    FillSampleItemList(this);
  } else if (IsCommand(Cmd, IDS_MNU_CLIPBOARD)) {
    FillClipboardSubmenu(this);
  } else if (IsCommand(Cmd, IDS_MNU_DUSTBIN)) {
    FillDustbinSubmenu(this);
  } else if (IsCommand(Cmd, IDS_MNU_CONTHISTSTACK)) {
    BuildHistoryMenu(this);
  } else if (IsCommand(Cmd, IDS_MNU_SELECTDIR)) {
    FillGotoSubmenu(this, this);
  } else if (IsCommand(Cmd, IDS_MNU_LISTHOTKEYS)) {
    BuildHotkeyListMenu(this, this);
  } else if (IsCommand(Cmd, IDS_MNU_SENDTO_SUB)) {
    FillSendToMenu(this, this);
  }
  // An open submenu always shows at least one entry.
  if (!FirstChild) {
    if (EmptyItem* empty = new (std::nothrow) EmptyItem) AppendMenuItem(this, this, empty);
  }
}

int FillClipboardSubmenu(GItem* submenu) {
  int owned = 0;
  GItem* chain = GetItemFromClipboard(&owned);
  if (!chain) return 0;
  if (owned) {
    // The chain was made for this call: its head's reference passes to the
    // submenu's first-child link.
    submenu->SetFirstChild(chain);
    chain->Release();
  } else {
    // The clipboard keeps its chain; the submenu takes copies without
    // links, each of which comes with a reference of its own.
    GItem* copies = CloneItemChain(chain, 0);
    std::vector<GItem*> held;
    for (GItem* c = copies; c; c = c->Next) held.push_back(c);
    submenu->SetFirstChild(copies);
    for (GItem* c : held) c->Release();
  }
  SetLevels(submenu->FirstChild, submenu->Level + 1);
  ReparentChildren(submenu);
  return submenu->FirstChild ? 1 : 0;
}

int FillDustbinSubmenu(GItem*) { return 0; }

void FillSampleItemList(GItem* submenu) {
  GItem* last = AppendPosition(submenu);
  struct Program {
    UINT label, cmd;
  } programs[] = {{IDL_SAMPLE_PROGRAM, IDL_SAMPLE_PROGRAM_CMD}, {IDL_SAMPLE_SELECTED, IDL_SAMPLE_SELECTED_CMD}};
  for (const Program& p : programs) {
    if (INIItem* item = new (std::nothrow) INIItem) {
      item->Label = LoadLanguageText(p.label);
      item->Cmd = LoadLanguageText(p.cmd);
      last = AppendMenuItem(submenu, last, item);
    }
  }
  if (HDivItem* divider = new (std::nothrow) HDivItem) last = AppendMenuItem(submenu, last, divider);
  char command[64];
  struct Command {
    UINT command, label;
  } commands[] = {{IDS_MNU_INFO, IDL_SAMPLE_INFO}, {IDS_MNU_END, IDL_SAMPLE_EXIT}};
  for (const Command& c : commands) {
    if (auto* item = new (std::nothrow) InternalMNUExecItem(LoadProgramText(c.command, command, sizeof command))) {
      item->Label = LoadLanguageText(c.label);
      last = AppendMenuItem(submenu, last, item);
    }
  }
}

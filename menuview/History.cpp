// The history of the containers a list window showed: the history
// button of the strip, its drop-down menu and the entries that browse the
// list back into a container.
#include "menuview/History.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>
#include "app/Application.h"
#include "app/Intl.h"
#include "app/MouseHookManager.h"
#include "app/NotYet.h"
#include "app/Texts.h"
#include "base/ModuleText.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListModel.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/MenuWindowStrip.h"
#include "menuview/MenuWindows.h"
#include "menuview/PopupMenu.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/cmdline/CmdLine.h"

namespace {
// The history buttons that exist now; a history submenu's parameter finds
// its button only among them.
std::vector<HistoryButton*> g_living;
uint32_t g_lastSerial = 0;
}  // namespace

// ------------------------------------------------------------ the button

HistoryButton::HistoryButton(int kind, uint32_t buttonFlags, const char* text, ItemListModel* model)
    : PanelButton(kind, buttonFlags, text), Model(model) {
  KindFlags = KindButton | KindHistory;
  if (Model) Model->AddRef();
  Serial = ++g_lastSerial;
  g_living.push_back(this);
}

HistoryButton::~HistoryButton() {
  g_living.erase(std::remove(g_living.begin(), g_living.end(), this), g_living.end());
  if (Model) Model->Release();
  Model = nullptr;
  while (GItem* entry = Pop()) entry->Release();
}

int HistoryButton::Count() const {
  int n = 0;
  for (GItem* e = History; e; e = e->Next) ++n;
  return n;
}

GItem* HistoryButton::Pop() {
  GItem* entry = History;
  if (!entry) return nullptr;
  // The head reference goes to the caller; the next entry becomes the head
  // with a reference of its own.
  GItem* next = entry->Next;
  if (next) next->AddRef();
  entry->SetNext(nullptr);
  History = next;
  return entry;
}

void HistoryButton::Push(GItem* item) {
  if (!item) return;
  GItem* previous = nullptr;
  GItem* found = History;
  for (; found; previous = found, found = found->Next)
    if (!lstrcmpA(found->Cmd.c_str(), item->Cmd.c_str())) break;
  GItem* entry = nullptr;
  if (!found) {
    entry = item->Clone();
    if (!entry) return;
    entry->DropLinks();
  } else if (!previous) {
    return;  // the newest already
  } else {
    entry = found;
    entry->AddRef();
    previous->SetNext(found->Next);   // releases previous's hold on found
    entry->SetNext(nullptr);
  }
  if (entry->IsDirEntry && strchr(entry->Cmd.c_str(), ':')) entry->Label = entry->Cmd.c_str();
  // The chain's head reference passes on to the entry's link.
  GItem* head = History;
  entry->SetNext(head);
  if (head) head->Release();
  History = entry;
  // The 21st entry drops the oldest.
  int n = 1;
  GItem* last = History;
  while (last->Next && n < kHistoryLimit) {
    last = last->Next;
    ++n;
  }
  if (last->Next) last->SetNext(nullptr);
}

int HistoryButton::Action(HWND owner) {
  if (!owner) return 0;
  GItem* menu = nullptr;
  char label[260];
  char command[64];
  if (Kind == 6) {
    // The directory chooser, from the drives down.
    menu = CreateGotoItem(Model, nullptr);
    if (menu) menu->Label = LoadLanguageText(IDL_GOTO_MENU, label, sizeof label);
  } else if (Kind == 5) {
    menu = CreateInternalSubItem(LoadProgramText(IDS_MNU_CONTHISTSTACK, command, sizeof command), nullptr,
                                 LoadLanguageText(IDL_HISTORY_MENU, label, sizeof label));
    if (menu) {
      // The submenu finds its way back to this button through its parameter.
      AsCommandItem(menu)->Param = new (std::nothrow) HistoryButtonParam(this);
    }
  } else if (Kind == 7) {
    // The window that shows the button's list gets or loses its pane.
    HWND view = Model ? Model->ViewHwnd() : nullptr;
    ZWindow* object = view ? WindowObjectOf(view) : nullptr;
    auto* window = dynamic_cast<MenuWindow*>(object && object->parentObject ? object->parentObject : object);
    if (!window) window = dynamic_cast<MenuWindow*>(WindowObjectOf(GetParent(owner)));
    ToggleCommandLinePane(window);
    return PanelButton::Action(owner);
  }
  if (!menu) return 0;
  if (menu->SubItemFlags) {
    menu->SubItemFlags->bWithoutHead = 1;
    menu->SubItemFlags->bNoPin = 1;
    menu->SubItemFlags->bShowWithIcons = 0;
    menu->SubItemFlags->bLocked = 1;
  }
  ClosePopupMenuModel(HookManager, 1);
  PopupMenuModel* popup = CreatePopupMenuModel(HookManager, menu, &GlobalDrawStyle);
  if (!popup) {
    menu->Release();
    return 0;
  }
  menu->Release();
  POINT at = {Rect.left, Rect.top};
  ClientToScreen(owner, &at);
  ZWindow* object = WindowObjectOf(owner);
  if (object) object->TrackPopup(popup, at, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | TPM_VERTICAL);
  return 1;
}

HistoryButton* HistoryButton::Living(HistoryButton* button, uint32_t serial) {
  if (!button) return nullptr;
  for (HistoryButton* b : g_living)
    if (b == button) return b->Serial == serial ? b : nullptr;
  return nullptr;
}

// ------------------------------------------------------------ the submenu's parameter

HistoryButtonParam::HistoryButtonParam(HistoryButton* button)
    : button_(button), serial_(button ? button->Serial : 0) {}

CommandParam* HistoryButtonParam::Clone() const {
  auto* copy = new (std::nothrow) HistoryButtonParam(nullptr);
  if (!copy) return nullptr;
  copy->button_ = button_;
  copy->serial_ = serial_;
  return copy;
}

HistoryButton* HistoryButtonParam::Button() const { return HistoryButton::Living(button_, serial_); }

// ------------------------------------------------------------ the menu and its entries

namespace {
HistoryButton* ButtonOfSubmenu(GItem* submenu) {
  InternalMNUExecItem* command = AsCommandItem(submenu);
  auto* param = command ? dynamic_cast<HistoryButtonParam*>(command->Param) : nullptr;
  return param ? param->Button() : nullptr;
}
}  // namespace

int BuildHistoryMenu(GItem* submenu) {
  HistoryButton* button = ButtonOfSubmenu(submenu);
  if (!button) return 0;
  char command[64];
  LoadProgramText(IDS_MNU_CONTHISTSTACK_ITEM, command, sizeof command);
  GItem* last = submenu;
  for (GItem* entry = button->History; entry; entry = entry->Next) {
    auto* item = new (std::nothrow) InternalMNUExecItem(command);
    if (!item) break;
    item->Label = entry->Label.c_str();
    item->Param = new (std::nothrow) ItemRefParam(entry);
    // Container, origin and level come from the submenu.
    last = AppendMenuItem(submenu, last, item);
  }
  return 1;
}

int OpenHistoryEntry(GItem* entry) {
  InternalMNUExecItem* command = AsCommandItem(entry);
  auto* ref = command ? dynamic_cast<ItemRefParam*>(command->Param) : nullptr;
  GItem* container = ref ? ref->Item() : nullptr;
  GItem* origin = entry ? entry->Origin : nullptr;
  if (!container || !origin || origin->TypeCode != ItemTypeInternalMNUSubItem ||
      !IsCommand(origin->Cmd, IDS_MNU_CONTHISTSTACK))
    return 0;
  HistoryButton* button = ButtonOfSubmenu(origin);
  auto* model = button ? dynamic_cast<ListItemModel*>(button->Model) : nullptr;
  ItemListWindow* list = model ? model->ListWindow : nullptr;
  if (!list || !WindowObjectLives(list->hwnd, list)) return 0;
  // Browsing puts the shown container onto this same history.
  container->AddRef();
  const bool lives = list->BrowseInto(container);
  container->Release();
  return lives ? 1 : 0;
}

// The internal command sheet and its Internals page.
#include "config/InternalItemSheet.h"
#include <cstring>
#include <string>
#include "app/Texts.h"
#include "commands/CommandItems.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

namespace {
// The page's FirstControl in the header returns 9001 as a bare number; it has to change together
// with kCommandList.
enum : int {
  kCommandList = 9001,
  kLabelField = 9002,
  kParamsField = 9003,
  kDescription = 9004,
};
constexpr uint32_t kInternalHelpContext = 50;

// The tabs a command gets beside Internals: none, Icon and Hotkey, or these two with the flags and
// Position pages before them.
enum PageSet { None, IconHotkey, All };
struct CommandPages {
  const char* command;
  PageSet pages;
  // 0 when the text depends on the parameters; DescriptionOf then chooses it.
  UINT description;
};
// In the order they are compared; the first exact match counts.
const CommandPages kCommandPages[] = {
    {"MNU_HDEVIDER", None, IDL_CMDDESC_DIVIDER},
    {"MNU_HDIVIDER", None, IDL_CMDDESC_DIVIDER},
    {"MNU_CONFIG", IconHotkey, IDL_CMDDESC_CONFIG},
    {"MNU_RUN", IconHotkey, IDL_CMDDESC_RUN},
    {"MNU_CALLDLL", IconHotkey, IDL_CMDDESC_CALLDLL},
    {"MNU_END", IconHotkey, IDL_CMDDESC_END},
    {"MNU_TASKS", All, IDL_CMDDESC_TASKS},
    {"MNU_REBOOT", IconHotkey, IDL_CMDDESC_REBOOT},
    {"MNU_INFO", None, IDL_CMDDESC_INFO},
    {"MNU_VSCREEN", None, IDL_CMDDESC_VSCREEN},
    {"MNU_MBATCH", IconHotkey, IDL_CMDDESC_MBATCH},
    {"MNU_SETENV", IconHotkey, IDL_CMDDESC_SETENV},
    {"MNU_HELP", None, IDL_CMDDESC_HELP},
    {"MNU_VD", IconHotkey, IDL_CMDDESC_VD},
    {"MNU_VDS", All, IDL_CMDDESC_VDS},
    {"MNU_SHELLFOLDER", All, IDL_CMDDESC_SHELLFOLDER},
    {"MNU_LISTSUBMENUS", All, IDL_CMDDESC_LISTSUBMENUS},
    {"MNU_MONITOR", None, 0},
    {"MNU_CLIPBOARD", All, IDL_CMDDESC_CLIPBOARD},
    {"MNU_DUSTBIN", All, IDL_CMDDESC_DUSTBIN},
};

// The whole name must match, case included, so "MNU_VD" does not catch "MNU_VDS". A null item or
// an unlisted command gives null, which callers treat as an unknown command.
const CommandPages* PagesOf(const GItem* item) {
  for (const CommandPages& c : kCommandPages)
    if (item && std::strcmp(item->Cmd.c_str(), c.command) == 0) return &c;
  return nullptr;
}

// The parameters are shown and stored for these two item types only; for another type Params is
// left untouched.
bool IsCommandItem(const GItem* item) {
  return item && (item->TypeCode == ItemTypeInternalMNUExecItem || item->TypeCode == ItemTypeInternalMNUSubItem);
}
}  // namespace

// ---------------------------------------------------------------- CommandList

CommandList::CommandList(ZDialog* dialog, int controlId, ItemTreeListModel* model, InternalItemSheet* owner)
    : ItemTreeList(dialog, controlId, model, 0), sheetOwner(owner) {}

int CommandList::OnSelChange() {
  if (sheetOwner) sheetOwner->OnCommandChosen();
  return 0;
}

// ---------------------------------------------------------------- InternalsPage

InternalsPage::~InternalsPage() { ReleaseModel(); }

// Called from OnRemoved and again from the destructor; the nulled pointers make the second call do
// nothing. The model goes before the entries it was built on.
void InternalsPage::ReleaseModel() {
  if (model) model->Release();
  model = nullptr;
  if (root) root->ReleaseTree();
  root = nullptr;
}

void InternalsPage::OnInitDialog(int) {
  // The label object marks the page as set up; a second pass would create the controls and the
  // list twice.
  if (label || !sheet || !sheet->hwnd) return;
  label = new TextControl(sheet, kLabelField);
  params = new TextControl(sheet, kParamsField);
  description = new TextControl(sheet, kDescription);
  char caption[260], command[64];
  auto* list = new InternalMNUSubItem(LoadLanguageText(IDL_CTX_NEW_COMMAND, caption, sizeof caption),
                                      LoadProgramText(IDS_MNU_LIST_ALLMNUCMDS, command, sizeof command), "", 0);
  if (!list->SubItemFlags) list->SubItemFlags = new SubItemFlags;
  list->SubItemFlags->iIconSize = 32;
  root = list;
  // The page holds the creator's reference; the list takes its own.
  model = new ItemTreeListModel(root, &GlobalDrawStyle, GetDlgItem(sheet->hwnd, kCommandList));
  commands = new CommandList(sheet, kCommandList, model, owner);
}

void InternalsPage::OnRemoved() {
  Drop(label);
  Drop(commands);
  Drop(params);
  Drop(description);
  // Comes last, because the command list dropped above works on this model.
  ReleaseModel();
}

int InternalsPage::OnDataChanged() {
  if (!commands || !model || !item || !Live()) return 1;
  // The entries are read at the first showing only. Later calls, one for every command chosen,
  // find the children in place, so the list is not filled again.
  if (!root->FirstChild) model->Expand(-1, root);
  // MNU_MONITOR is one command whose parameters say what it shows, so the name alone does not
  // identify the entry.
  const bool monitor = std::strstr(item->Cmd.c_str(), "MNU_MONITOR") != nullptr;
  int match = -1;
  for (int i = 0;; ++i) {
    GItem* entry = model->ItemAt(i);
    if (!entry) break;
    if (std::strcmp(entry->Cmd.c_str(), item->Cmd.c_str()) != 0) continue;
    // The first two characters decide: an item with "DF D:" matches an entry with "DF", whatever
    // follows.
    if (monitor && std::strncmp(entry->Params.c_str(), item->Params.c_str(), 2) != 0) continue;
    match = i;
    break;
  }
  // A command no entry has: nothing is chosen. A known command the list
  // does not offer here (a submenu command outside the short list) still
  // shows its label and parameters; an unknown one leaves the fields empty.
  if (match < 0 && !PagesOf(item)) return 1;
  // CB_SETCURSEL sends no CBN_SELCHANGE, so showing an item does not come back as a choice through
  // OnCommandChosen.
  if (match >= 0) SendDlgItemMessageA(sheet->hwnd, kCommandList, CB_SETCURSEL, static_cast<WPARAM>(match), 0);
  label->SetText(item->Label.c_str());
  params->SetText(IsCommandItem(item) ? item->Params.c_str() : "");
  return 1;
}

int InternalsPage::Validate() {
  if (!label || !item || !Live()) return 1;
  const std::string labelText = FieldText(kLabelField);
  // Checked before anything is stored, so a refusal leaves both label and parameters of the item
  // unchanged.
  if (labelText.empty()) {
    Refuse(IDL_INTERNAL_LABEL_EMPTY);
    return 0;
  }
  // With no command chosen the held command stays, and so do its parameters
  // unless some were typed.
  const std::string paramsText = FieldText(kParamsField);
  // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected.
  const bool chosen = SendDlgItemMessageA(sheet->hwnd, kCommandList, CB_GETCURSEL, 0, 0) >= 0;
  // With a command chosen, an empty field clears the parameters.
  if (IsCommandItem(item) && (chosen || !paramsText.empty())) item->Params = paramsText.c_str();
  item->Label = labelText.c_str();
  return 1;
}

// ---------------------------------------------------------------- InternalItemSheet

InternalItemSheet::InternalItemSheet(HWND parent, GItem* edited)
    : TabbedPropertyDialog(parent, edited, kInternalHelpContext) {
  tabOrder = {&internals, &flags, &position, &icon, &hotkey};
  // Only Internals is set up and shown at the start; ShowPage does both for the other pages once
  // the command is known.
  initOrder = {&internals};
  dataOrder = {&internals};
  // Names all pages, though some may have no tab; CanClose passes over those.
  validateOrder = {&internals, &flags, &position, &icon, &hotkey};
  internals.owner = this;
}

InternalItemSheet::~InternalItemSheet() {
  // The pages are members and are destroyed after this body, releasing their own references then.
  // A caller that needs the chosen copy after the sheet is gone must hold a reference itself.
  if (chosen) chosen->Release();
  chosen = nullptr;
}

void InternalItemSheet::Init() {
  // All pages get the item, but only Internals gets a tab here, unlike in the base class.
  for (ItemPage* page : tabOrder) page->SetItemQuietly(item);
  internals.AddToSheet(this);
}

void InternalItemSheet::OnInitDialog(int) { internals.OnInitDialog(0); }

void InternalItemSheet::AfterInit() {
  // Adds the tabs the command calls for; this needs the Internals controls made in OnInitDialog.
  SetItem(item);
  // The base's OnTimer also gives the focus to this control when the sheet comes to the front
  // late.
  focusControl = kCommandList;
  SetForegroundWindow(hwnd);
  if (HWND list = GetDlgItem(hwnd, kCommandList)) SetFocus(list);
}

// The parameters are searched in a fixed order and the first hit wins: "RESS MEM" gives the
// resources text. Empty or other parameters end at the clock. A null command returns before its
// parameters are read.
UINT InternalItemSheet::DescriptionOf(const GItem* command) {
  const CommandPages* pages = PagesOf(command);
  if (!pages) return IDL_CMDDESC_UNKNOWN;
  if (pages->description) return pages->description;
  const char* params = command->Params.c_str();
  if (std::strstr(params, "DF")) return IDL_CMDDESC_DISKFREE;
  if (std::strstr(params, "RESS")) return IDL_CMDDESC_RESOURCES;
  if (std::strstr(params, "MEM")) return IDL_CMDDESC_MEMORY;
  if (std::strstr(params, "CPU")) return IDL_CMDDESC_CPU;
  return IDL_CMDDESC_CLOCK;
}

// Does for one page what opening a sheet does for several, in the same order: item, tab, control
// objects, values. OnDataChanged does nothing on the Icon page until its tab and controls exist.
void InternalItemSheet::ShowPage(ItemPage* page, GItem* newItem) {
  page->SetItemQuietly(newItem);
  page->AddToSheet(this);
  page->OnInitDialog(0);
  InitControls();
  page->OnDataChanged();
}

int InternalItemSheet::SetItem(GItem* newItem) {
  item = newItem;
  // All optional pages leave first, even those the new command also has, so that the tabs added
  // below always come in the same order.
  for (ItemPage* page : {static_cast<ItemPage*>(&icon), static_cast<ItemPage*>(&flags),
                         static_cast<ItemPage*>(&position), static_cast<ItemPage*>(&hotkey)})
    page->RemoveFromSheet();
  internals.SetItem(newItem);
  const CommandPages* set = PagesOf(newItem);
  // An unknown command, or no item, leaves the Internals page alone in the sheet.
  const PageSet pages = set ? set->pages : None;
  if (pages == All) {
    ShowPage(&flags, newItem);
    ShowPage(&position, newItem);
  }
  if (pages != None) {
    ShowPage(&icon, newItem);
    ShowPage(&hotkey, newItem);
  }
  char text[1024];
  SetDlgItemTextA(hwnd, kDescription, newItem ? LoadLanguageText(DescriptionOf(newItem), text, sizeof text) : "");
  return 1;
}

void InternalItemSheet::OnCommandChosen() {
  if (internals.pageIndex == -1 || !internals.model) return;
  GItem* entry = internals.model->ItemAt(internals.model->SelectedIndex());
  if (!entry || entry == item) return;
  // The list's entry is only a pattern: editing it directly would change what the list offers for
  // the next choice.
  GItem* copy = entry->Clone();
  if (!copy) return;
  // Cut loose from the list: the copy is the sheet's alone.
  copy->DropLinks();
  GItem* previous = chosen;
  chosen = copy;
  SetItem(copy);
  // Released only now, since the sheet's item pointer referred to it until SetItem. At the first
  // choice there is no previous copy, and the caller's item is not released.
  if (previous) previous->Release();
}

int InternalItemSheet::CanClose(int* id) {
  if (*id != IDOK) return 1;
  for (ItemPage* page : validateOrder) {
    // A page without a tab has no controls to read. Pages checked earlier have already stored
    // their values when a later one refuses, and the sheet stays open with them.
    if (page != &internals && page->pageIndex == -1) continue;
    if (!page->Validate()) return 0;
  }
  return 1;
}

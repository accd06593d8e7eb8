/*
 * Builds the entries of a context menu at the first Expand and keeps them from then on. Expand
 * settles the target, then goes through the cases in a fixed order, some of which end the menu
 * early. Entries go through Append, which relies on last_ being the end of the child chain; only a
 * task's window commands are moved in whole, after which last_ is sought again. The menu counts
 * its owner and target until its destructor and owns the shell's popup handle, which must outlive
 * the entry that mirrors it.
 */
#include "commands/ItemContextMenu.h"
#include <new>
#include <string>
#include "app/Application.h"
#include "app/Texts.h"
#include "commands/ContextCommands.h"
#include "commands/MirroredMenus.h"
#include "commands/SendTo.h"
#include "commands/TaskList.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "menuview/ItemListModel.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/ShellNamespace.h"
#include "shell/ShellItems.h"
#include "winmgr/SystemMenu.h"

namespace {

ShellContextMenuFilter g_shellFilter = nullptr;
TaskMenuMaker g_taskMenuMaker = nullptr;

// Whether the item is the internal command submenu of the command.
bool IsCommandMenu(GItem* item, UINT command) {
  return item && item->TypeCode == ItemTypeInternalMNUSubItem && IsCommand(item->Cmd, command);
}

bool IsShellTarget(GItem* item) {
  switch (item->TypeCode) {
    case ItemTypeGShellItem:
    case ItemTypeGShellFolder:
    case ItemTypeDirItem:
    case ItemTypeSubDirItem:
    case ItemTypeDrivesItem:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetShellContextMenuFilter(ShellContextMenuFilter filter) { g_shellFilter = filter; }
void SetTaskMenuMaker(TaskMenuMaker maker) { g_taskMenuMaker = maker; }

// ------------------------------------------------------------ the item

ItemContextSubMenu::ItemContextSubMenu(ItemListModel* owner, GItem* target)
    : InternalMNUSubItem(nullptr, nullptr, nullptr, 0), owner_(owner), target_(target) {
  TypeCode = ItemTypeItemContextSubMenu;
  if (owner_) owner_->AddRef();
  if (target_) target_->AddRef();
  if (SubItemFlags) {
    SubItemFlags->bWithoutHead = 1;
    SubItemFlags->bShowWithIcons = 0;
  }
}

ItemContextSubMenu::~ItemContextSubMenu() {
  // The entries go before the shell's popup menu that the shell entry reads.
  if (GItem* first = FirstChild) {
    // The reference taken here keeps the chain valid whatever detaching it releases;
    // ReleaseChainReference then gives it back.
    first->AddRef();
    SetFirstChild(nullptr);
    ReleaseChainReference(first);
  }
  if (shellMenu_ && IsMenu(shellMenu_)) DestroyMenu(shellMenu_);
  shellMenu_ = nullptr;
  SetShellContextMenu(TComRef<IContextMenu>());
  SetOwner(nullptr);
  if (target_) target_->Release();
  target_ = nullptr;
}

// The destructor destroys shellMenu_, so a handle shared with the copy would be destroyed by
// whichever goes first and leave the other with a dead one.
GItem* ItemContextSubMenu::Clone() {
  ItemContextSubMenu* copy = new (std::nothrow) ItemContextSubMenu(owner_, target_);
  if (!copy) return nullptr;
  // The copy shares the shell's context menu; the popup menu stays this one's.
  copy->SetShellContextMenu(shellContextMenu_);
  return CopyInto(copy);
}

void ItemContextSubMenu::SetOwner(ItemListModel* owner) {
  // The new owner is counted before the old one is released, so setting the same owner again
  // cannot free it in between.
  if (owner) owner->AddRef();
  ItemListModel* old = owner_;
  owner_ = owner;
  if (old) old->Release();
}

void ItemContextSubMenu::SetShellContextMenu(const TComRef<IContextMenu>& contextMenu) {
  shellContextMenu_ = contextMenu;
}

// ------------------------------------------------------------ appending

void ItemContextSubMenu::Append(GItem* entry) {
  // Callers pass the result of a nothrow new directly: an entry that could not be made is left out
  // and the rest of the menu still builds.
  if (!entry) return;
  // With no children yet, the menu itself stands in as the predecessor; last_ counts only once
  // there is a child.
  last_ = AppendMenuItem(this, FirstChild ? last_ : this, entry);
}

void ItemContextSubMenu::AppendCommand(int32_t code, GItem* target, bool submenu) {
  if (submenu) Append(new (std::nothrow) CBSubItem(owner_, target, code));
  else Append(new (std::nothrow) CBItem(owner_, target, code));
}

void ItemContextSubMenu::AppendDivider() { Append(new (std::nothrow) HDivItem); }

void ItemContextSubMenu::AppendPlaceholderIfEmpty() {
  if (!FirstChild) Append(new (std::nothrow) EmptyItem);
}

// ------------------------------------------------------------ the entries

void ItemContextSubMenu::Expand() {
  // A second opening keeps the entries of the first: appending again would
  // double them and ask the shell once more.
  if (FirstChild) return;
  last_ = this;
  // Without a target the selected entry takes its place (-1 is no selection). It is counted like
  // one given to the constructor, since the destructor releases it.
  if (!target_ && owner_) {
    const int index = owner_->SelectedIndex();
    if (index != -1) {
      target_ = owner_->ItemAt(index);
      if (target_) target_->AddRef();
    }
  }
  if (!target_) {
    AppendPlaceholderIfEmpty();
    return;
  }
  // Header mode is told by the command that NewHeaderContextSubMenu sets, so Cmd must be in place
  // before the menu opens.
  if (IsCommand(Cmd, IDS_MNU_LISTHEADERCONTEXT)) {
    AddHeaderEntries();
    return;
  }
  GItem* origin = target_->Origin;
  // An entry shown inline: first the context menu of its submenu.
  if (target_->InlineChild && origin) {
    if (ItemContextSubMenu* nested = new (std::nothrow) ItemContextSubMenu(owner_, origin)) {
      nested->Label = LoadLanguageText(IDL_CTX_NESTED_MENU);
      nested->Label += origin->Label;
      nested->Label += "\"";
      Append(nested);
    }
  }
  if (IsCommandMenu(origin, IDS_MNU_CLIPBOARD)) {
    AppendCommand(CTX_CLEARCLIPBOARD, target_, false);
    return;
  }
  if (owner_ && IsSystemShelf(owner_)) {
    if (!IsEmptyPlaceholder(target_)) {
      AppendCommand(CTX_REMOVEENTRY, target_, false);
      AppendCommand(CTX_SHOWINBROWSER, target_, false);
    }
    AppendCommand(CTX_EDITMENU, target_, true);
  }
  if (IsCommandMenu(target_, IDS_MNU_ITEMCOLLECTION) && target_->FirstChild) {
    if (GItem* copy = CloneItemChainDetached(target_->FirstChild)) {
      Append(new (std::nothrow) CBSubItem(nullptr, copy, CTX_SUBITEMS));
      copy->Release();
    }
  }
  AddShellEntry();
  if (target_->TypeCode == ItemTypeTaskItem) {
    AddTaskEntries();
    return;
  }
  if (CanPinSubmenu(target_)) {
    if (CBSubItem* explore = new (std::nothrow) CBSubItem(owner_, target_, CTX_EXPLORE)) {
      explore->Label = LoadLanguageText(IDL_CTX_EXPLORE);
      Append(explore);
    }
  }
  switch (target_->TypeCode) {
    case ItemTypeEmptyItem:
    case ItemTypeMoreItem:
    case ItemTypeHMenuItem:
    case ItemTypeHMenuSubItem:
      break;
    default:
      Append(CreateSendToSubmenu(owner_));
  }
  if (!owner_ || owner_->Kind != ModelKindShelf) {
    if (owner_ && (owner_->Kind == ModelKindHierList || owner_->Kind == ModelKindBrowserPane))
      AppendCommand(CTX_PARTSMENU, origin, true);
    AppendCommand(CTX_SORTMENU, origin, true);
    if (origin && target_->IsDirEntry && origin->IsDirEntry) AddFileEntries();
    if (origin && origin->TypeCode == ItemTypeSubINIItem && target_->TypeCode != ItemTypeMoreItem)
      AddMenuFileEntries(origin);
    if (IsCommandMenu(origin, IDS_MNU_LISTHOTKEYS)) {
      if (target_->TypeCode != ItemTypeEmptyItem) {
        AppendCommand(CTX_EDITITEM, target_, false);
        AppendCommand(CTX_DELETEITEM, target_, false);
      }
      AppendCommand(CTX_NEWMENU, target_, true);
    }
  }
  // The conditions above may all fail; the placeholder then also makes a later Expand return at
  // its first test.
  AppendPlaceholderIfEmpty();
}

void ItemContextSubMenu::AddHeaderEntries() {
  AppendCommand(CTX_PARTSMENU, target_, true);
  AppendCommand(CTX_SORTMENU, target_, true);
}

void ItemContextSubMenu::AddShellEntry() {
  if (!App.isWindows4 || !IsShellTarget(target_)) return;
  HMenuSubItem* mirror = new (std::nothrow) HMenuSubItem;
  if (!mirror) return;
  mirror->Mode = MirrorShell;
  TComRef<IContextMenu> contextMenu;
  const bool shellItem = target_->TypeCode == ItemTypeGShellItem || target_->TypeCode == ItemTypeGShellFolder;
  HMENU menu = shellItem ? GetShellItemContextMenu(target_, contextMenu.OutPtr())
                         : GetShellContextMenu(target_, contextMenu.OutPtr());
  if (!menu) {
    // The mirror was not appended, so its only reference is dropped here.
    mirror->Release();
  } else {
    mirror->MirroredMenu = menu;
    char cls[64];
    mirror->Window = FindWindowA(LoadProgramText(IDS_PROGMAN_CLASS, cls, sizeof cls), nullptr);
    mirror->Label = LoadLanguageText(IDL_CTX_SHELL_ENTRY);
    if (shellMenu_ && IsMenu(shellMenu_)) DestroyMenu(shellMenu_);
    shellMenu_ = menu;
    Append(mirror);
  }
  // This also runs when no popup came: contextMenu then holds what the shell gave, or null, and
  // replaces the interface kept before.
  SetShellContextMenu(contextMenu);
}

void ItemContextSubMenu::AddTaskEntries() {
  TaskItem* task = dynamic_cast<TaskItem*>(target_);
  if (!task) return;
  GItem* menu = g_taskMenuMaker ? g_taskMenuMaker(task->Window) : TaskWindowCommands(task->Window);
  // A window whose menu cannot be made still shows an open menu's entry.
  if (!menu) {
    AppendPlaceholderIfEmpty();
    return;
  }
  menu->Cmd = LoadProgramText(IDS_MNU_VDCONTSYSMENU);
  menu->Expand();
  // The moved entries come from another menu, so their levels are set anew to one below this one,
  // and last_ is sought again because the move went past Append.
  MoveChildren(this, menu);
  SetLevels(FirstChild, Level + 1);
  last_ = FirstChild ? LastInChain(FirstChild) : this;
  menu->Release();
}

void ItemContextSubMenu::AddFileEntries() {
  const bool drive = target_->TypeCode == ItemTypeDrivesItem;
  // Three cases: a target of type ItemTypeDrivesItem gets nothing from this method; an entry whose
  // Origin has that type gets only a divider, open and properties; other targets get the edit,
  // file and new-entry commands first and the pattern selection last.
  if (!drive && !(target_->Origin && target_->Origin->TypeCode == ItemTypeDrivesItem)) {
    AppendCommand(CTX_EDITMENU, target_, true);
    AppendDivider();
    for (int32_t code : {CTX_COPYFILES, CTX_MOVEFILES, CTX_DELETEFILES, CTX_RENAMEFILE})
      AppendCommand(code, target_, false);
    AppendDivider();
    AppendCommand(CTX_NEWMENU, target_, true);
  }
  if (!drive) {
    AppendDivider();
    AppendCommand(CTX_OPEN, target_, false);
    AppendCommand(CTX_FILEPROPERTIES, target_, false);
    // Files of a directory are selected by a pattern; drives are not.
    if (!(target_->Origin && target_->Origin->TypeCode == ItemTypeDrivesItem))
      AppendCommand(CTX_SELECTFILES, target_, false);
  }
}

void ItemContextSubMenu::AddMenuFileEntries(GItem* origin) {
  if (EffectiveLocked(origin) == 1) return;
  // An ordinary entry gets new, edit, delete, a divider and the edit menu, in that order. A head
  // entry keeps only edit and delete of these, an empty placeholder only new, the divider and the
  // edit menu.
  const bool inlineHead = target_->IsHeadEntry != 0;
  if (!inlineHead) AppendCommand(CTX_NEWMENU, target_, true);
  if (target_->TypeCode != ItemTypeEmptyItem) {
    AppendCommand(CTX_EDITITEM, target_, false);
    AppendCommand(CTX_DELETEITEM, target_, false);
  }
  if (!inlineHead) {
    AppendDivider();
    AppendCommand(CTX_EDITMENU, target_, true);
  }
}

// ------------------------------------------------------------ makers

GItem* NewItemContextSubMenu(ItemListModel* model, GItem* item) {
  return new (std::nothrow) ItemContextSubMenu(model, item);
}

GItem* NewHeaderContextSubMenu(ItemListModel* model) {
  // A null model gives a menu with neither owner nor target, which opens with just the
  // placeholder.
  ItemContextSubMenu* menu = new (std::nothrow) ItemContextSubMenu(model, model ? model->Root : nullptr);
  if (menu) menu->Cmd = LoadProgramText(IDS_MNU_LISTHEADERCONTEXT);
  return menu;
}

// The early returns leave *contextMenu null. Once the shell's interface is there, it is handed
// over even if no popup could be made, so a caller must release it on a null result too.
HMENU GetShellContextMenu(GItem* item, IContextMenu** contextMenu) {
  if (contextMenu) *contextMenu = nullptr;
  if (!item || !contextMenu) return nullptr;
  char path[MAX_PATH] = "";
  if (!item->GetFilePath(path) || !path[0]) return nullptr;
  TShellItem shellItem(path);
  if (!shellItem.IsValid()) return nullptr;
  TComRef<IContextMenu> menu = shellItem.GetContextMenu(nullptr);
  if (!menu) return nullptr;
  // release() passes the reference held here to the filter, and the new TComRef takes over the one
  // it answers; a null answer ends the lookup.
  if (g_shellFilter) menu = TComRef<IContextMenu>(g_shellFilter(menu.release()));
  if (!menu) return nullptr;
  HMENU popup = QueryShellContextMenu(menu);
  *contextMenu = menu.release();
  return popup;
}

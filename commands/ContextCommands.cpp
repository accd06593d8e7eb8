// The context command items: their captions, copies and what each code
// does when its entry is chosen.
#include "commands/ContextCommands.h"
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/Texts.h"
#include "app/window/Window.h"
#include "commands/ItemClipboard.h"
#include "items/ClipboardItems.h"
#include "items/INIItem.h"
#include "items/ItemExecute.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListModel.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/FileManager.h"

namespace {

// Runs the entries of context menus against the list they were opened for. An entry holds counted
// references to that list's model and to a target item, and Execute branches on CommandCode to act
// on the selection, the target or the item clipboard. Params carries a number for the sort and
// part commands, and a form letter or Explorer options for the explore command.
// HLCInsertNewTpyItem replaces the branch with a creator function that it hands to the list.
// Execute keeps the entry alive while it works and returns 1 even when nothing could be done.
struct Caption {
  int32_t code;
  UINT text;
  int size;  // the buffer the caption is read into
};
const Caption kCaptions[] = {
    {CTX_PARTSMENU, IDL_CTX_PARTS_MENU, 260},
    {CTX_SORTMENU, IDL_CTX_SORT_MENU, 260},
    {CTX_FILEPROPERTIES, IDL_CTX_FILE_PROPERTIES, 260},
    {CTX_SELECTFILES, IDL_CTX_SELECT_FILES, 260},
    {CTX_EDITMENU, IDL_CLIPBOARD, 260},
    {CTX_EDITITEM, IDL_CTX_EDIT_ITEM, 260},
    {CTX_DELETEITEM, IDL_CTX_DELETE_ITEM, 260},
    {CTX_COPYFILES, IDL_CTX_COPY_FILES, 260},
    {CTX_MOVEFILES, IDL_CTX_MOVE_FILES, 260},
    {CTX_DELETEFILES, IDL_CTX_DELETE_FILES, 260},
    {CTX_RENAMEFILE, IDL_CTX_RENAME_FILE, 260},
    {CTX_NEWDIRECTORY, IDL_CTX_NEW_DIRECTORY, 260},
    {CTX_OPEN, IDL_CTX_OPEN, 260},
    {CTX_NEWMENU, IDL_CTX_NEW_MENU, 260},
    {CTX_COPY, IDL_CTX_COPY, 260},
    {CTX_PASTE, IDL_CTX_PASTE, 260},
    {CTX_COPYAPPEND, IDL_CTX_COPY_APPEND, 260},
    {CTX_CLIPBOARDMENU, IDL_CTX_CLIPBOARD_MENU, 260},
    {CTX_CUT, IDL_CTX_CUT, 260},
    {CTX_CLEARCLIPBOARD, IDL_CTX_CLEAR_CLIPBOARD, 260},
    {CTX_REMOVEENTRY, IDL_CTX_REMOVE_ENTRY, 1024},
    {CTX_SHOWINBROWSER, IDL_CTX_SHOW_IN_BROWSER, 1024},
    {CTX_EXPLORE, IDL_CTX_EXPLORE, 260},
    {CTX_SUBITEMS, IDL_CTX_SUBITEMS, 260},
};

// The caption of a code; empty for a code without one.
void SetCaption(GItem* item, int32_t code) {
  // A code without a row leaves the label as it was. The row's size limits the load, so no size in
  // the table may exceed the 1024 characters of text.
  for (const Caption& c : kCaptions) {
    if (c.code != code) continue;
    char text[1024];
    item->Label = LoadLanguageText(c.text, text, c.size);
    return;
  }
}

// The entry the owner has selected, or null.
GItem* SelectedItem(ItemListModel* owner) {
  // The model's SelectionIndex comes first; when it is -1, SelectedIndex is asked instead. Null
  // results when that is -1 too.
  if (!owner) return nullptr;
  const int index = owner->SelectionIndex != -1 ? owner->SelectionIndex : owner->SelectedIndex();
  return index != -1 ? owner->ItemAt(index) : nullptr;
}

// Reads back the decimal text that the numbered constructor wrote. Text without digits gives 0,
// which as a part mask changes nothing.
uint32_t Number(const Char& params) { return static_cast<uint32_t>(std::strtoul(params.c_str(), nullptr, 10)); }

// The folder part of Explorer's command line: the folder quoted, ending
// in a backslash, so that blanks and commas in its name stay one argument.
std::string ExplorerArguments(const char* options, GItem* folder) {
  std::string params = options ? options : "";
  if (IsCommand(folder->Cmd, IDS_MNU_DRIVES)) return params;
  std::string path = folder->Cmd.c_str();
  if (path.empty()) {
    if (params.empty() || params.back() != '\\') params += '\\';
    return params;
  }
  if (path.back() != '\\') path += '\\';
  return params + "\"" + path + "\"";
}

}  // namespace

// ---------------------------------------------------------------- CBItem

CBItem::CBItem(ItemListModel* owner, GItem* target, int32_t code) : owner_(owner), target_(target) {
  TypeCode = ItemTypeCBItem;
  CommandCode = code;
  if (owner_) owner_->AddRef();
  if (target_) target_->AddRef();
  SetCaption(this, code);
}

// For entries that carry a value or a label made at run time. The number is stored as text in
// Params; 16 characters are enough for the ten digits of the largest 32-bit value.
CBItem::CBItem(const char* label, int32_t code, uint32_t number, ItemListModel* owner, GItem* target)
    : owner_(owner), target_(target) {
  TypeCode = ItemTypeCBItem;
  CommandCode = code;
  if (owner_) owner_->AddRef();
  if (target_) target_->AddRef();
  if (label && *label) Label = label;
  char text[16];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(number));
  Params = text;
  // Here the number acts as a state: above 1 the entry starts checked, and Execute reads that mark
  // to choose which default set of parts to apply.
  if (code == CTX_DEFAULTPARTS && number > 1) State |= ItemStateChecked2;
}

CBItem::~CBItem() {
  DropTarget();
  ItemListModel* owner = owner_;
  owner_ = nullptr;
  if (owner) owner->Release();
}

// The member is cleared before the release, so code that runs during the release finds no target,
// and a second call does nothing.
void CBItem::DropTarget() {
  GItem* target = target_;
  target_ = nullptr;
  if (target) target->Release();
}

// The constructor takes new references to the list and the target, which CopyInto does not handle;
// CopyInto then brings over the item fields and the code.
GItem* CBItem::Clone() { return CopyInto(new (std::nothrow) CBItem(owner_, target_, CommandCode)); }

// Goes straight to the general item's icon, passing over the icons that the base class picks by
// command name.
int CBItem::GetIconLocation(char* buffer, int* index, int selected) {
  return GItem::GetIconLocation(buffer, index, selected);
}

GItem* CBItem::GetChainEnd() { return this; }

void CBItem::RunEditOrDelete(bool edit) {
  if (!owner_) return;
  // The head of an inline submenu has no entry of its own: the command
  // acts on it in place of the selection, for this call only.
  if (target_ && target_->IsHeadEntry) {
    const int index = owner_->IndexOf(target_);
    // A head entry that is also found in the list becomes the selection.
    if (index != -1) owner_->SetSelection(index);
    ContextCommandTarget = target_;
  }
  if (edit) owner_->EditSelectedItem();
  else owner_->DeleteSelectedItems(0);
  // The global holds no reference of its own, so it must not outlast this call. It is reset even
  // when it was not set above.
  ContextCommandTarget = nullptr;
  ScheduleChangePropagation();
}

// The selected entry is used if it has a submenu, otherwise the target if it has one; with
// neither, nothing happens. Params of exactly M, H or B opens that item in form 1, 2 or 3, and any
// other text is passed to Explorer as options.
void CBItem::RunExplore() {
  GItem* selected = SelectedItem(owner_);
  GItem* chosen = selected && selected->HasSubmenu ? selected : nullptr;
  if (!chosen && target_ && target_->HasSubmenu) chosen = target_;
  if (!chosen) return;
  // Held until the end, because running the item may change the list that it came from.
  chosen->AddRef();
  int form = 0;
  if (Params == "M") form = 1;
  else if (Params == "H") form = 2;
  else if (Params == "B") form = 3;
  if (form) {
    // A submenu without settings of its own is lent a record of defaults
    // for the call, so that it opens at all.
    ::SubItemFlags* lent = nullptr;
    if (!chosen->SubItemFlags) chosen->SubItemFlags = lent = new (std::nothrow)::SubItemFlags;
    if (::SubItemFlags* flags = chosen->SubItemFlags) {
      // Opened in the form asked for, then the menu's own setting again:
      // nothing of it is stored.
      const int saved = flags->iDefaultPinForm;
      flags->iDefaultPinForm = form;
      chosen->Execute(nullptr);
      if (lent) {
        // Gone already when the call replaced the record with its own.
        if (chosen->SubItemFlags == lent) {
          chosen->SubItemFlags = nullptr;
          delete lent;
        }
      } else if (chosen->SubItemFlags) {
        chosen->SubItemFlags->iDefaultPinForm = saved;
      }
    }
  } else if (INIItem* explorer = new (std::nothrow) INIItem) {
    explorer->Cmd = LoadProgramText(IDS_EXPLORER_EXE);
    explorer->Params = ExplorerArguments(Params.c_str(), chosen).c_str();
    // The selected entry's window position is lent for the start.
    explorer->WindowPosition = selected ? selected->WindowPosition : nullptr;
    explorer->Execute(nullptr);
    // Taken back before the release, because the position belongs to the selected entry and not to
    // this temporary item.
    explorer->WindowPosition = nullptr;
    explorer->Release();
  }
  chosen->Release();
}

// Cases leave through break and not through return, so that the Release at the end balances this
// AddRef.
int CBItem::Execute(GItem*) {
  // The entry may lose its menu while its command runs.
  AddRef();
  switch (CommandCode) {
    case CTX_SORTBY:
      ToggleColumnFlag(target_, Number(Params));
      if (owner_) owner_->RefreshAll();
      break;
    case CTX_DEFAULTPARTS:
      if (target_ && target_->SubItemFlags) {
        // A checked entry asks for the defaults with 0, an unchecked one with 1.
        target_->SubItemFlags->iShowItemParts = DefaultShowItemParts(target_, (State & ItemStateChecked2) ? 0 : 1);
        if (owner_) owner_->UpdateColumns(target_);
      }
      break;
    case CTX_TOGGLEPART:
      if (target_ && target_->SubItemFlags) {
        uint32_t& parts = target_->SubItemFlags->iShowItemParts;
        // The check mark tells whether the part is shown now. With parts 5 and number 4, a checked
        // entry clears the bit and leaves 1; an unchecked one with parts 1 sets it and gives 5.
        if (!(State & (ItemStateChecked | ItemStateChecked2))) parts |= Number(Params);
        else parts &= ~Number(Params);
        if (owner_) owner_->UpdateColumns(target_);
      }
      break;
    case CTX_FILEPROPERTIES:
      if (owner_) ShowFileProperties(owner_);
      break;
    case CTX_SELECTFILES:
      if (owner_) SelectFilesInList(owner_);
      break;
    case CTX_EDITITEM:
    case CTX_DELETEITEM:
      RunEditOrDelete(CommandCode == CTX_EDITITEM);
      break;
    case CTX_COPYFILES:
      if (owner_) CopySelectedFiles(owner_);
      break;
    case CTX_MOVEFILES:
      if (owner_) MoveSelectedFiles(owner_);
      break;
    case CTX_DELETEFILES:
      if (owner_) DeleteSelectedFiles(owner_);
      break;
    case CTX_RENAMEFILE:
      if (owner_) RenameSelectedFile(owner_);
      break;
    case CTX_NEWDIRECTORY:
      if (owner_) NewDirectoryHere(owner_);
      break;
    case CTX_OPEN:
      if (GItem* item = SelectedItem(owner_)) ExecuteFileItem(&App, item, 1, nullptr);
      break;
    case CTX_COPY:
    case CTX_CUT:
      // Copy and cut share one call and differ only in the flag, which is true for a cut.
      CutOrCopyItems(owner_, target_, CommandCode == CTX_CUT, ClipboardFromContextMenu);
      break;
    case CTX_PASTE:
      PasteItems(owner_, ClipboardFromContextMenu);
      break;
    case CTX_COPYAPPEND:
      if (GItem* copies = owner_ ? owner_->CopySelectedItems() : nullptr) AppendItemsToClipboard(copies, 0);
      break;
    case CTX_CLIPBOARDMENU:
      OpenClipboardMenu();
      break;
    case CTX_CLEARCLIPBOARD:
      // Clearing is done by putting no item on the clipboard.
      PutItemOnClipboard(nullptr, 0);
      break;
    case CTX_REMOVEENTRY:
      if (owner_) {
        // The row is looked up when the command runs, since it may have moved or gone since the
        // menu opened; -1 means that it is no longer in the list.
        const int index = owner_->IndexOf(target_);
        if (index != -1) owner_->RemoveEntry(index, 1);
      }
      break;
    case CTX_SHOWINBROWSER:
      if (owner_ && owner_->IndexOf(target_) != -1) {
        HWND view = owner_->ViewHwnd();
        // The browser is found through the parent of the list's view window: its handle and a tag
        // form the key for the window object. A missing view, parent or object ends the command
        // quietly.
        HWND frame = view ? GetParent(view) : nullptr;
        if (void* browser = frame ? HookManager.FindWindowObject(WindowMapKey(frame, kWindowObjectTag)) : nullptr)
          ShowItemInBrowser(browser, target_);
      }
      break;
    case CTX_EXPLORE:
      RunExplore();
      break;
    default:
      break;
  }
  // May destroy this entry if its menu has already let go of it, so no member may be used after
  // this line.
  Release();
  return 1;
}

// ---------------------------------------------------------------- new item

HLCInsertNewTpyItem::HLCInsertNewTpyItem(const char* label, ItemCreator creator, ItemListModel* owner,
                                         GItem* target)
    : CBItem(owner, target, 0), creator_(creator) {
  if (label && *label) Label = label;
}

GItem* HLCInsertNewTpyItem::Clone() {
  // The creator is passed through the constructor because CopyInto knows nothing of it.
  return CopyInto(new (std::nothrow) HLCInsertNewTpyItem(Label.c_str(), creator_, Owner(), Target()));
}

int HLCInsertNewTpyItem::Execute(GItem*) {
  AddRef();
  // The list calls for the new item through the creator, so one class serves every kind of item
  // that can be inserted. Without a list nothing is inserted.
  if (ItemListModel* owner = Owner()) owner->InsertNewItem(creator_);
  ScheduleChangePropagation();
  Release();
  return 1;
}

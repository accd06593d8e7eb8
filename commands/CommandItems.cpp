// The internal command items: the vocabulary test, the parameter objects,
// the leaf and the submenu with their item operations and icons, and the
// factory of menu-file records.
#include "commands/CommandItems.h"
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "commands/MirroredMenus.h"
#include "commands/MonitorItem.h"
#include "commands/SendTo.h"
#include "config/PropertySheets.h"
#include "items/DropRules.h"
#include "items/GlobalHotkeys.h"
#include "items/ItemRecord.h"
#include "items/SimpleItems.h"
#include "menuview/ListWindows.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/ShellFolders.h"
#include "winmgr/DesktopMenus.h"

// Builds the menu items that stand for built-in commands and answers for them: icon, image, drop
// effect, copying and record reading. CreateCommandItem picks a class from a record's Cmd and
// Type, and from Params too for a shell folder; Read then fills the item and sets the desktop
// flags from the Cmd it loaded. One leaf class serves many commands, so its icon, image and flags
// are decided by comparing Cmd with names of the string table through IsCommand. Items are
// reference counted, and each owns its Param, which copying duplicates instead of sharing.
bool IsCommand(const char* cmd, UINT id) {
  char name[64];
  if (!cmd || !*LoadProgramText(id, name, sizeof name)) return false;
  return std::strcmp(cmd, name) == 0;
}

// ---------------------------------------------------------------- parameters

CommandParam::~CommandParam() = default;
CommandParam* CommandParam::Clone() const { return new (std::nothrow) CommandParam; }

// Takes its own reference, so the item stays alive as long as this parameter does; null is allowed
// and means no item.
ItemRefParam::ItemRefParam(GItem* item) : item_(item) {
  if (item_) item_->AddRef();
}
ItemRefParam::~ItemRefParam() {
  if (item_) item_->Release();
}
// The constructor adds a reference for the copy, so original and copy can be destroyed in either
// order.
CommandParam* ItemRefParam::Clone() const { return new (std::nothrow) ItemRefParam(item_); }

// ---------------------------------------------------------------- the leaf

InternalMNUExecItem::InternalMNUExecItem(const char* command) {
  if (command && *command) Cmd = command;
  TypeCode = ItemTypeInternalMNUExecItem;
  UpdateDesktopFlags();
}

InternalMNUExecItem::~InternalMNUExecItem() {
  delete Param;
  Param = nullptr;
}

// Has to run again whenever Cmd gets its text: the constructors call it for a command passed in,
// and Read calls it once the record is loaded.
void InternalMNUExecItem::UpdateDesktopFlags() {
  if (IsCommand(Cmd, IDS_MNU_VD)) DesktopDependent = 1;
  else if (IsCommand(Cmd, IDS_MNU_VDS)) DesktopListMenu = 1;
}

// Shared by the Clone methods, which pass a freshly made object of their own class. That object
// must have no Param yet, because the pointer is overwritten without a delete. A null copy, from a
// failed allocation, gives null.
GItem* InternalMNUExecItem::CopyInto(InternalMNUExecItem* copy) {
  if (!copy) return nullptr;
  // The type code set by the copy's constructor is kept across Assign, so the copy's code always
  // matches the class it was built as.
  const int32_t typeCode = copy->TypeCode;
  Assign(this, copy);
  copy->TypeCode = typeCode;
  copy->CommandCode = CommandCode;
  if (Param) copy->Param = Param->Clone();
  return copy;
}

GItem* InternalMNUExecItem::Clone() { return CopyInto(new (std::nothrow) InternalMNUExecItem); }

// A command has no file behind it: the buffer is emptied and null returned.
char* InternalMNUExecItem::GetFilePath(char* buffer) {
  if (buffer) buffer[0] = 0;
  return nullptr;
}

namespace {
struct IconRow {
  UINT command;
  int normal;
  int selected;
};
// The icons of the commands, in the order they are compared. The two
// divider names come after MNU_HELP; they depend on the label.
const IconRow kIconsBeforeDividers[] = {
    {IDS_MNU_END, 3, 16},     {IDS_MNU_CONFIG, 17, 17}, {IDS_MNU_TASKS, 27, 26},
    {IDS_MNU_VSCREEN, 36, 36}, {IDS_MNU_VD, 36, 36},     {IDS_MNU_VDS, 36, 36},
    {IDS_MNU_RUN, 31, 30},    {IDS_MNU_REBOOT, 18, 19}, {IDS_MNU_INFO, 6, 6},
    {IDS_MNU_MBATCH, 24, 25}, {IDS_MNU_SETENV, 24, 25}, {IDS_MNU_LISTSUBMENUS, 24, 25},
    {IDS_MNU_HELP, 44, 44},
};
// Compared after the dividers. Normal and selected numbers are equal in these rows, so selection
// does not change the picture.
const IconRow kIconsAfterDividers[] = {
    {IDS_MNU_CLIPBOARD, 48, 48},
    {IDS_MNU_PRINTER, 47, 47},
    {IDS_MNU_DUSTBIN, 43, 43},
    {IDS_MNU_ITEMCOLLECTION, 49, 49},
};

// The buffer must hold MAX_PATH characters. Either output may be null, and result is passed
// through as the caller's return value.
int InternalIcon(char* buffer, int* index, int value, int result) {
  if (buffer) LoadProgramText(IDS_INTERNAL_ICON, buffer, MAX_PATH);
  if (index) *index = value;
  return result;
}
}  // namespace

// Answers 1 for an icon that belongs to the command and 0 for the general one, number 20. For
// MNU_TASKS, for example, the row {27, 26} gives 27 normally and 26 when selected.
int InternalMNUExecItem::GetIconLocation(char* buffer, int* index, int selected) {
  // Icons set on the item itself win. This early return also skips the change of Storable below.
  if (ItemIcons) return GItem::GetIconLocation(buffer, index, selected);
  for (const IconRow& row : kIconsBeforeDividers) {
    if (!IsCommand(Cmd, row.command)) continue;
    // Asking for the icon makes the task list and the desktop list storable.
    if (row.command == IDS_MNU_TASKS || row.command == IDS_MNU_VDS) Storable = 1;
    return InternalIcon(buffer, index, selected ? row.selected : row.normal, 1);
  }
  // A label beginning with '|' selects icon 23; any other label, an empty one included, selects
  // 22.
  if (IsCommand(Cmd, IDS_MNU_HDEVIDER) || IsCommand(Cmd, IDS_MNU_HDIVIDER))
    return InternalIcon(buffer, index, Label.c_str()[0] == '|' ? 23 : 22, 1);
  for (const IconRow& row : kIconsAfterDividers)
    if (IsCommand(Cmd, row.command)) return InternalIcon(buffer, index, selected ? row.selected : row.normal, 1);
  if (IsCommand(Cmd, IDS_MNU_HOTKEYITEM)) {
    // The cast gives null when there is no parameter or one of another kind; the entry then ends
    // at the general icon.
    auto* ref = dynamic_cast<ItemRefParam*>(Param);
    if (ref && ref->Item()) return ref->Item()->GetIconLocation(buffer, index, selected);
  }
  // A Send To entry shows its target's icon; without a target it takes
  // the default below.
  if (IsCommand(Cmd, IDS_MNU_SENDTO) && GetSendToIconLocation(this, buffer, index, selected)) return 1;
  return InternalIcon(buffer, index, 20, 0);
}

int InternalMNUExecItem::PaintImage(HBITMAP* bitmap, int width, int height, UINT flags) {
  if (IsCommand(Cmd, IDS_MNU_VD)) return PaintDesktopItemImage(this, bitmap, width, height, flags);
  return GItem::PaintImage(bitmap, width, height, flags);
}

int InternalMNUExecItem::GetImageSize(SIZE* size) {
  if (IsCommand(Cmd, IDS_MNU_VD)) return DesktopItemImageSize(this, size);
  return GItem::GetImageSize(size);
}

// Starts from the item's own flag, which GetIconLocation may raise; the submenu class answers 1
// regardless.
int InternalMNUExecItem::IsStorable() { return Storable; }

DWORD InternalMNUExecItem::QueryDropEffect(GItem* dragged, DWORD effect, DWORD) {
  return InternalCommandDropRule(this, dragged, effect);
}

namespace {
// Whether record N exists: its Type key holds something.
bool RecordExists(int N, const char* file, GItem* owner) {
  char type[260] = "";
  ReadItemKey(owner, N, ItemKeyName(KeyType), type, file, sizeof type);
  return type[0] != 0;
}
}  // namespace

// The existence test comes first, so a record without a Type leaves the item untouched and gives
// 0. The flags follow the read because they depend on the new Cmd.
int InternalMNUExecItem::Read(int N, const char* file, GItem* owner) {
  if (!RecordExists(N, file, owner) || !GItem::Read(N, file, owner)) return 0;
  UpdateDesktopFlags();
  return 1;
}

GItem* InternalMNUExecItem::EditProperties(HWND parent, int* cancelled) {
  return EditInternalItemProperties(this, parent, cancelled);
}

InternalMNUExecItem* AsCommandItem(GItem* item) { return dynamic_cast<InternalMNUExecItem*>(item); }

// The caller receives one reference or null. Each failing path releases what was made here, and an
// answer that is no command item is released as well.
InternalMNUExecItem* CreateInternalItemByDialog(HWND parent) {
  InternalMNUExecItem* item = new (std::nothrow) InternalMNUExecItem;
  if (!item) return nullptr;
  int cancelled = 0;
  GItem* edited = item->EditProperties(parent, &cancelled);
  if (cancelled || !edited) {
    item->Release();
    return nullptr;
  }
  // A sheet that answers another item hands over its reference to it.
  if (edited != item) item->Release();
  InternalMNUExecItem* result = AsCommandItem(edited);
  if (!result) edited->Release();
  return result;
}

// ---------------------------------------------------------------- the submenu

InternalMNUSubItem::InternalMNUSubItem(const char* label, const char* command, const char* params,
                                       int32_t commandCode) {
  if (label && *label) Label = label;
  if (command && *command) Cmd = command;
  if (params) Params = params;
  CommandCode = commandCode;
  UpdateDesktopFlags();
  HasSubmenu = 1;
  // Written back as a submenu record, as it was read.
  Type = 1;
  SubItemFlags = new (std::nothrow)::SubItemFlags;
  TypeCode = ItemTypeInternalMNUSubItem;
}

InternalMNUSubItem::~InternalMNUSubItem() = default;

GItem* InternalMNUSubItem::Clone() {
  // The empty arguments only make an object of the right class; CopyInto supplies the contents.
  return CopyInto(new (std::nothrow) InternalMNUSubItem(nullptr, nullptr, nullptr, 0));
}

char* InternalMNUSubItem::GetFilePath(char* buffer) { return InternalMNUExecItem::GetFilePath(buffer); }

int InternalMNUSubItem::IsStorable() { return 1; }

int InternalMNUSubItem::Read(int N, const char* file, GItem* owner) { return InternalMNUExecItem::Read(N, file, owner); }

int InternalMNUSubItem::InsertChild(GItem*, GItem*, int) { return 1; }

// Only the hotkey list can lose an entry, and only while the hotkey table exists; any other
// submenu answers 0. The child's Params holds the hotkey's number as decimal text.
int InternalMNUSubItem::RemoveChild(GItem* child) {
  if (!child || !IsCommand(Cmd, IDS_MNU_LISTHOTKEYS) || !GlobalHotkeyTableExists()) return 0;
  // The table's file may refuse the change: then the hotkey stays.
  return RemoveGlobalHotkey(std::atoi(child->Params.c_str()));
}

DWORD InternalMNUSubItem::QueryDropEffect(GItem*, DWORD effect, DWORD) { return CollectionDropRule(this, effect); }

// Drops are not carried out here: the effect is set to 0, so the drag source sees that nothing was
// taken.
int InternalMNUSubItem::DropItems(GItem*, GItem*, int, DWORD* effect) {
  if (effect) *effect = 0;
  return 0;
}

GItem* CreateInternalSubItem(const char* command, const char* params, const char* label) {
  return new (std::nothrow) InternalMNUSubItem(label, command, params, 0);
}

// ---------------------------------------------------------------- factory

GItem* CreateCommandItem(int N, const char* file, GItem* owner) {
  char cmd[1024] = "";
  char type[260] = "";
  ReadItemKey(owner, N, ItemKeyName(KeyCmd), cmd, file, sizeof cmd);
  ReadItemKey(owner, N, ItemKeyName(KeyType), type, file, sizeof type);
  if (std::atoi(type) == 1) {
    if (IsCommand(cmd, IDS_MNU_TEST)) return CreateTestMenuMirror();
    // The folder number is needed when the item is made, so Params is read early here. Text
    // without a leading number gives 0.
    if (IsCommand(cmd, IDS_MNU_SHELLFOLDER) && App.isWindows4) {
      char params[1024] = "";
      ReadItemKey(owner, N, ItemKeyName(KeyParams), params, file, sizeof params);
      return CreateShellFolderItem("", std::atoi(params));
    }
    return new (std::nothrow) InternalMNUSubItem(nullptr, nullptr, nullptr, 0);
  }
  for (UINT id : {IDS_MNU_TASKS, IDS_MNU_LISTSUBMENUS, IDS_MNU_VDS, IDS_MNU_DIRSHELF, IDS_MNU_SYSSHELF,
                  IDS_MNU_CLIPBOARD})
    if (IsCommand(cmd, id)) return new (std::nothrow) InternalMNUSubItem(nullptr, nullptr, nullptr, 0);
  if (IsCommand(cmd, IDS_MNU_HDEVIDER) || IsCommand(cmd, IDS_MNU_HDIVIDER)) return new (std::nothrow) HDivItem;
  if (IsCommand(cmd, IDS_MNU_VD)) {
    auto* item = new (std::nothrow) InternalMNUExecItem;
    // Set by this factory and not by the constructor, so an MNU_VD leaf made elsewhere starts
    // without it.
    if (item) item->OwnImage = 1;
    return item;
  }
  if (IsCommand(cmd, IDS_MNU_MONITOR)) return CreateMonitorItem(-1, 'C', 0);
  if (IsCommand(cmd, IDS_MNU_TEST)) return CreateTestMenuMirror();
  return new (std::nothrow) InternalMNUExecItem;
}

// The clipboard menu is one pinned window: a second request brings the open
// one to the front.
void OpenClipboardMenu() {
  if (HWND open = FindClipboardMenuWindow()) {
    BringWindowToFront(open);
    return;
  }
  char label[260];
  LoadLanguageText(IDL_CLIPBOARD, label, sizeof label);
  GItem* item = CreateInternalSubItem("MNU_CLIPBOARD", nullptr, label);
  if (!item) return;
  POINT at;
  GetCursorPos(&at);
  OpenPinnedMenuWindow(item, at, 0);
  // Gives up the reference from creation, whether or not a window was opened.
  item->Release();
}

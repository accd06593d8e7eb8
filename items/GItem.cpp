// GItem: construction, counted links, copies, equality and the default
// virtual operations.
#include "items/GItem.h"
#include <cstring>
#include <new>
#include "app/HandlerSlots.h"
#include "base/MsgBox.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "items/ItemConfig.h"
#include "items/ItemPaths.h"
#include "items/ItemTree.h"
#include "base/Messages.h"
#include "menuview/ListWindows.h"
#include "resources/LanguageStrings.h"
#include "shell/Browser.h"

namespace {
// A plain counter without interlocked access: the constructor adds one and the destructor takes
// one off, so it is exact only while items are made and destroyed on one thread.
long g_liveItems = 0;
SubmenuOpenObserver g_openObserver = nullptr;
}  // namespace

// Both coordinates at -1 mean "not taken yet"; ExecuteDefault tests for exactly that pair before
// it asks for the cursor.
POINT PinPosition = {-1, -1};
POINT PopupItemPosition = {-1, -1};

// The hidden trigger window of this process (class PWZGMW), or null.
static HWND FindTriggerWindow() {
  // Message-only windows are searched first, under HWND_MESSAGE, because a search with a null
  // parent does not find them; the second loop covers a trigger that is an ordinary top-level
  // window.
  for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, "PWZGMW", nullptr); w;
       w = FindWindowExA(HWND_MESSAGE, w, "PWZGMW", nullptr)) {
    // Another running process can have a window of the same class, so the process id decides and
    // the search goes on past foreign ones.
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId()) return w;
  }
  for (HWND w = FindWindowExA(nullptr, nullptr, "PWZGMW", nullptr); w; w = FindWindowExA(nullptr, w, "PWZGMW", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId()) return w;
  }
  return nullptr;
}

void SetSubmenuOpenObserver(SubmenuOpenObserver observer) { g_openObserver = observer; }

long GItem::LiveItems() { return g_liveItems; }

// The bit-fields have no initializers in the class, so each is zeroed here; a new flag left out
// would start with a random value. RefCount starts at 1, and that reference belongs to whoever
// made the item.
GItem::GItem()
    : HasSubmenu(0), Storable(0), IsHeadEntry(0), IsDivider(0), IsDirEntry(0), IsDirMenu(0),
      IsMenuFileSubmenu(0), IsMoreEntry(0), SelfDrawing(0), FromMenuFile(0), IsWindowItem(0),
      InlineChild(0), HasFileInfo(0), OwnImage(0), FramePainted(0), Ticking(0), DesktopDependent(0),
      DesktopListMenu(0), IsShortcut(0), NotRecorded(0) {
  ++g_liveItems;
}

GItem::~GItem() {
  delete ItemIcons;
  ItemIcons = nullptr;
  delete WindowPosition;
  WindowPosition = nullptr;
  delete SubItemFlags;
  SubItemFlags = nullptr;
  SetContainer(nullptr);
  SetFirstChild(nullptr);
  // The rest of a sibling chain held only through Next is taken down in a
  // loop rather than by nested destructors, so long menus cannot exhaust
  // the stack. Each item is still deleted exactly when its count reaches 0.
  GItem* next = Next;
  // A plain assignment instead of SetNext: the counted reference moves into the local pointer and
  // is given back in the loop.
  Next = nullptr;
  while (next) {
    // Somebody else holds this item too. Only the chain's reference is returned, and the walk
    // stops because the surviving item still needs its own Next link.
    if (next->RefCount > 1) {
      next->Release();
      break;
    }
    GItem* after = next->Next;
    // Clearing Next without a release hands its reference to the loop. With A -> B -> C, each
    // counted once, destroying A frees B while C keeps count 1, and the next pass frees C.
    next->Next = nullptr;
    next->Release();  // count 1 -> 0: deleted without touching `after`
    next = after;
  }
  SetOrigin(nullptr);
  --g_liveItems;
}

SubItem::~SubItem() = default;

// Items must come from new, since the last release deletes them. After the call the caller may not
// touch the item unless it holds another reference.
void GItem::Release() {
  if (--RefCount == 0) delete this;
}

// One counted link: release the old target, then take the new one.
static GItem* SetLink(GItem*& link, GItem* item) {
  // Setting the same target again must do nothing, because releasing first could destroy the very
  // item about to be linked. For the same reason the caller needs its own reference to a new item
  // that is reachable only through the old one.
  if (item == link) return link;
  if (GItem* old = link) {
    // The link is emptied before the release, so code that runs in the old item's destructor finds
    // null here and not a dying item.
    link = nullptr;
    old->Release();
  }
  link = item;
  if (item) item->AddRef();
  return link;
}

GItem* GItem::SetFirstChild(GItem* item) { return SetLink(FirstChild, item); }
GItem* GItem::SetContainer(GItem* item) { return SetLink(Container, item); }
GItem* GItem::SetNext(GItem* item) { return SetLink(Next, item); }
GItem* GItem::SetOrigin(GItem* item) { return SetLink(Origin, item); }

// A clone made through Assign shares the neighbours, parent and children of its source; this makes
// it stand alone. The caller must hold a reference to the item itself.
void GItem::DropLinks() {
  SetNext(nullptr);
  SetContainer(nullptr);
  SetFirstChild(nullptr);
  SetOrigin(nullptr);
}

GItem* GItem::LastChild(GItem* item) {
  if (!item || !item->FirstChild) return nullptr;
  return LastInChain(item->FirstChild);
}

// Returns 1 for equal, the opposite sense of CompareWindowPosition. Flags from HasFileInfo onwards
// are left out, so items that differ only in OwnImage, for example, count as equal.
int CompareItemFlagBytes(const GItem* a, const GItem* b) {
  return a->HasSubmenu == b->HasSubmenu && a->Storable == b->Storable && a->IsHeadEntry == b->IsHeadEntry &&
         a->IsDivider == b->IsDivider && a->IsDirEntry == b->IsDirEntry && a->IsDirMenu == b->IsDirMenu &&
         a->IsMenuFileSubmenu == b->IsMenuFileSubmenu && a->IsMoreEntry == b->IsMoreEntry &&
         a->SelfDrawing == b->SelfDrawing && a->FromMenuFile == b->FromMenuFile &&
         a->IsWindowItem == b->IsWindowItem && a->InlineChild == b->InlineChild;
}

// Flags are copied one by one, so a new flag has to be added here and in the constructor, and in
// CompareItemFlagBytes if it is to matter for equality.
void CopyItemFlags(GItem* t, const GItem* s) {
  t->HasSubmenu = s->HasSubmenu;
  t->Storable = s->Storable;
  t->IsHeadEntry = s->IsHeadEntry;
  t->IsDivider = s->IsDivider;
  t->IsDirEntry = s->IsDirEntry;
  t->IsDirMenu = s->IsDirMenu;
  t->IsMenuFileSubmenu = s->IsMenuFileSubmenu;
  t->IsMoreEntry = s->IsMoreEntry;
  t->SelfDrawing = s->SelfDrawing;
  t->FromMenuFile = s->FromMenuFile;
  t->IsWindowItem = s->IsWindowItem;
  t->InlineChild = s->InlineChild;
  t->HasFileInfo = s->HasFileInfo;
  t->OwnImage = s->OwnImage;
  t->FramePainted = s->FramePainted;
  t->Ticking = s->Ticking;
  t->DesktopDependent = s->DesktopDependent;
  t->DesktopListMenu = s->DesktopListMenu;
  t->IsShortcut = s->IsShortcut;
  t->NotRecorded = s->NotRecorded;
}

// Links are shared and counted, not deep-copied, while the three attribute records are duplicated.
// RefCount, TypeCode and AccessKeyIndex stay the target's own. A null on either side leaves the
// target as it was.
GItem* GItem::Assign(GItem* source, GItem* target) {
  if (!source || !target) return target;
  target->State = source->State;
  if (source == target) return target;
  target->Label = source->Label;
  target->Cmd = source->Cmd;
  target->Params = source->Params;
  target->WorkDir = source->WorkDir;
  target->ExtraValue2 = source->ExtraValue2;
  target->SetFirstChild(source->FirstChild);
  target->SetContainer(source->Container);
  target->SetOrigin(source->Origin);
  target->SetNext(source->Next);
  target->NativeMenu = source->NativeMenu;
  target->Type = source->Type;
  target->ExtraValue = source->ExtraValue;
  target->Level = source->Level;
  CopyItemFlags(target, source);
  target->RecordIndex = source->RecordIndex;
  target->CommandId = source->CommandId;

  // Each item deletes its own records, so the contents are copied and never the pointer. A record
  // the target already has is reused; if the allocation fails, the target goes without one.
  if (!source->ItemIcons) {
    delete target->ItemIcons;
    target->ItemIcons = nullptr;
  } else {
    // The leading :: is needed because the field of the same name hides the type.
    if (!target->ItemIcons) target->ItemIcons = new (std::nothrow)::ItemIcons;
    if (target->ItemIcons) {
      target->ItemIcons->IconUpFile = source->ItemIcons->IconUpFile;
      target->ItemIcons->IconDownFile = source->ItemIcons->IconDownFile;
      target->ItemIcons->IconUpIndex = source->ItemIcons->IconUpIndex;
      target->ItemIcons->IconDownIndex = source->ItemIcons->IconDownIndex;
    }
  }
  if (!source->WindowPosition) {
    delete target->WindowPosition;
    target->WindowPosition = nullptr;
  } else {
    if (!target->WindowPosition) target->WindowPosition = new (std::nothrow)::WindowPosition;
    if (target->WindowPosition) *target->WindowPosition = *source->WindowPosition;
  }
  if (!source->SubItemFlags) {
    delete target->SubItemFlags;
    target->SubItemFlags = nullptr;
  } else {
    if (!target->SubItemFlags) target->SubItemFlags = new (std::nothrow)::SubItemFlags;
    if (target->SubItemFlags) target->SubItemFlags->CopyFrom(*source->SubItemFlags);
  }
  return target;
}

static bool SameText(const Char& a, const Char& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }

// With ignorePlacement set, links, level, record index, native menu, flags and the contents of
// SubItemFlags are not compared. Container, CommandId, AccessKeyIndex and ExtraValue2 are never
// compared, and two null items are equal.
int GItem::IsEqualTo(GItem* a, GItem* b, int ignorePlacement) {
  if (!a || !b) return a == b;
  if (a->State != b->State) return 0;
  if (!SameText(a->Label, b->Label) || !SameText(a->Cmd, b->Cmd) || !SameText(a->Params, b->Params) ||
      !SameText(a->WorkDir, b->WorkDir))
    return 0;
  if (!ignorePlacement) {
    if (a->FirstChild != b->FirstChild || a->Origin != b->Origin || a->Next != b->Next) return 0;
    if (a->Level != b->Level || a->RecordIndex != b->RecordIndex || a->NativeMenu != b->NativeMenu) return 0;
    if (!CompareItemFlagBytes(a, b)) return 0;
  }
  if (a->Type != b->Type || a->ExtraValue != b->ExtraValue) return 0;
  // The negations turn the pointers into "has none", so this finds a record present on one side
  // only; after it, testing a alone is enough for both.
  if (!a->ItemIcons != !b->ItemIcons) return 0;
  if (a->ItemIcons) {
    const ::ItemIcons& x = *a->ItemIcons;
    const ::ItemIcons& y = *b->ItemIcons;
    if (!SameText(x.IconUpFile, y.IconUpFile) || !SameText(x.IconDownFile, y.IconDownFile) ||
        x.IconUpIndex != y.IconUpIndex || x.IconDownIndex != y.IconDownIndex)
      return 0;
  }
  if (!a->WindowPosition != !b->WindowPosition) return 0;
  if (a->WindowPosition && CompareWindowPosition(a->WindowPosition, b->WindowPosition)) return 0;
  if (!a->SubItemFlags != !b->SubItemFlags) return 0;
  if (!ignorePlacement && a->SubItemFlags && a->SubItemFlags->Differs(*b->SubItemFlags)) return 0;
  return 1;
}

// ---- default virtual operations ----

GItem* GItem::Clone() {
  GItem* copy = new (std::nothrow) GItem;
  if (!copy) return nullptr;
  Assign(this, copy);
  return copy;
}

int GItem::IsEqual(GItem* other, int ignorePlacement) {
  if (!other || TypeCode != other->TypeCode) return 0;
  return IsEqualTo(this, other, ignorePlacement);
}

// The buffer must hold MAX_PATH characters. It is emptied first, so it is an empty string whenever
// null is returned for lack of a path.
char* GItem::GetFilePath(char* buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  // These kinds are turned away before Cmd is looked at, so their command text is never tried as a
  // path.
  switch (TypeCode) {
    case ItemTypeTaskItem:
    case ItemTypeHDivItem:
    case ItemTypeEmptyItem:
    case ItemTypeMoreItem:
    case ItemTypeHMenuItem:
    case ItemTypeHMenuSubItem:
      return nullptr;
    default:
      break;
  }
  if (PathExistsOnDisk(Cmd.c_str())) lstrcpynA(buffer, Cmd.c_str(), MAX_PATH);
  return buffer[0] ? buffer : nullptr;
}

// Returns 1 for an icon of the item's own and 0 for the built-in one; either output may be null. A
// selected item with only IconUpFile set gets that file and IconUpIndex.
int GItem::GetIconLocation(char* buffer, int* index, int selected) {
  if (ItemIcons) {
    if (selected && !ItemIcons->IconDownFile.IsEmpty()) {
      if (buffer) lstrcpynA(buffer, ItemIcons->IconDownFile.c_str(), MAX_PATH);
      if (index) *index = ItemIcons->IconDownIndex;
      return 1;
    }
    if (!ItemIcons->IconUpFile.IsEmpty()) {
      if (buffer) lstrcpynA(buffer, ItemIcons->IconUpFile.c_str(), MAX_PATH);
      if (index) *index = ItemIcons->IconUpIndex;
      return 1;
    }
  }
  if (buffer) lstrcpyA(buffer, "INTERNAL_ICON");
  if (index) *index = 1;
  return 0;
}

int GItem::PaintImage(HBITMAP*, int, int, UINT) { return 0; }

int GItem::GetImageSize(SIZE* size) {
  // Walk up the containers to the first submenu that sets an icon size.
  // Roots and detached copies have no container: they take the configured
  // size like an item whose containers set none.
  int s = 0;
  GItem* a = Container;
  // Size 0 means "not set here, ask further up". A container at 0 inside one at 32 gives 32. A
  // container without SubItemFlags ends the walk at once with the configured size, even if one
  // above it sets a size.
  if (a && a->SubItemFlags) s = a->SubItemFlags->iIconSize;
  else a = nullptr;
  while (s == 0) {
    GItem* b = a ? a->Container : nullptr;
    if (!b || !b->SubItemFlags) {
      s = ConfiguredIconSize();
      break;
    }
    s = b->SubItemFlags->iIconSize;
    a = b;
  }
  if (size) size->cx = size->cy = s;
  return s;
}

int GItem::OnTimer() { return 1; }

// Without a buffer the caller gets the item's own text, valid only while Label is unchanged and
// the item lives; with one, at most 259 characters are copied.
const char* GItem::GetLabel(char* buffer) {
  if (!buffer) return Label.c_str();
  lstrcpynA(buffer, Label.c_str(), MAX_PATH);
  return buffer;
}

GItem* GItem::CloneTree() {
  GItem* copy = Clone();
  if (!copy) return nullptr;
  // The clone still points at the original's children. Without this step AppendTreeClones would
  // hang the new children onto the original chain.
  copy->DropLinks();
  copy->AppendTreeClones(FirstChild);
  return copy;
}

void GItem::AppendTreeClones(GItem* first) {
  GItem* last = FirstChild ? FirstChild->GetChainEnd() : nullptr;
  for (GItem* c = first; c; c = c->Next) {
    GItem* cc = c->CloneTree();
    // A child that cannot be cloned is skipped with its subtree, and the rest of the chain is
    // still copied.
    if (!cc) continue;
    cc->SetContainer(this);
    cc->SetOrigin(this);
    cc->Level = static_cast<uint8_t>(Level + 1);
    if (!FirstChild) SetFirstChild(cc);
    else last->SetNext(cc);
    last = cc->GetChainEnd();
    // SetFirstChild or SetNext has raised the count from 1 to 2; giving up the maker's reference
    // leaves the chain as the holder.
    cc->Release();
  }
}

// Children appended by AppendTreeClones hold counted Container and Origin links back to this item.
// They have to go first, or Release alone would leave the count above 0: two such children add
// four references.
void GItem::ReleaseTree() {
  SetFirstChild(nullptr);
  Release();
}

// Both checked bits give the same menu flag, and ItemStateSelected is not passed on. State 6
// (disabled 2, checked 4) gives MF_DISABLED | MF_CHECKED.
UINT GItem::GetMenuState() {
  UINT flags = 0;
  if (State & ItemStateDisabled) flags |= MF_DISABLED;
  if (State & (ItemStateChecked | ItemStateChecked2)) flags |= MF_CHECKED;
  return flags;
}

int GItem::GetCommandId() { return CommandId; }

int GItem::MatchesPattern(const char* pattern) {
  return MatchWildcardNoCase(Label.c_str(), pattern ? pattern : "") == 1;
}

int GItem::IsStorable() { return Storable; }

void GItem::Expand() {}

int GItem::Execute(GItem*) { return ExecuteDefault(); }

GItem* GItem::GetChainEnd() { return this; }

int GItem::InsertItemsAt(GItem*, int, GItem*, DWORD*) { return 0; }

int GItem::Rename(const char*) { return 0; }
HWND GItem::TaskWindow() { return nullptr; }

// The box is owned by the parent window of the given one, or by the given window when it has no
// parent. The item comes back unchanged and without an added reference.
GItem* RefuseEditProperties(GItem* item, HWND parent, UINT titleId, UINT textId, UINT icon, int* cancelled) {
  HWND owner = parent ? GetParent(parent) : nullptr;
  if (!owner) owner = parent;
  char title[260];
  LoadLanguageText(titleId, title, sizeof title);
  AppMessageBox(owner, LoadLanguageText(textId), title, MB_OK | icon);
  if (cancelled) *cancelled = 1;
  return item;
}

GItem* GItem::EditProperties(HWND parent, int* cancelled) {
  return RefuseEditProperties(this, parent, IDL_RESOURCE_ERROR_TITLE, IDL_NO_PROPERTIES, MB_ICONINFORMATION, cancelled);
}

// These defaults refuse with 0 and, in DropItems, leave the effect value untouched, so callers
// must set it beforehand.
int GItem::ReplaceChild(GItem*, GItem*) { return 0; }
int GItem::InsertChild(GItem*, GItem*, int) { return 0; }
int GItem::RemoveChild(GItem*) { return 0; }
int GItem::DropItems(GItem*, GItem*, int, DWORD*) { return 0; }

// Returns 0 when no window step was reached: no submenu, pinning or the head switched off, or no
// memory. It returns 1 after that step, even if no trigger window was found.
int GItem::ExecuteDefault() {
  if (!HasSubmenu) return 0;
  if (EffectiveNoPin(this) != 0) return 0;
  if (EffectiveWithoutHead(this) == 1) return 0;
  GItem* copy = Clone();
  if (!copy) return 0;
  // The form is read while the copy still has its links. Form 0 becomes the hierarchical list for
  // a directory menu; otherwise it falls through to the pinned menu.
  int form = EffectiveDefaultPinForm(copy);
  if (form == 0 && copy->IsDirMenu) form = 2;
  copy->DropLinks();
  // Once its links are dropped the copy has no containers above it, so the original is passed
  // along as the source for inherited settings.
  ResolveInheritedSettings(copy, this);
  copy->Level = 0;
  if (g_openObserver) g_openObserver(copy, form);
  switch (form) {
    case 2:
      OpenHierListWindow(copy);
      break;
    case 3:
      OpenBrowser(copy);
      break;
    case 4: {
      // The position must be stored before the message goes out, because wParam 0 tells the
      // trigger window to use it; wParam 1 means the item has none.
      if (WindowPosition) {
        PopupItemPosition.x = WindowPosition->iNormX;
        PopupItemPosition.y = WindowPosition->iNormY;
      }
      // The item itself, not the copy, goes to the trigger window.
      if (HWND trigger = FindTriggerWindow())
        SendMessageA(trigger, WM_POPUPITEM, WindowPosition ? 0 : 1, reinterpret_cast<LPARAM>(this));
      break;
    }
    default: {
      if (PinPosition.x == -1 && PinPosition.y == -1) GetCursorPos(&PinPosition);
      int rolledUp = 0;
      // A stored height no greater than the caption plus two borders marks a rolled-up window, and
      // -1 means no height. With a caption of 19 and borders of 1, 21 is rolled up and 22 is not.
      if (copy->WindowPosition && copy->WindowPosition->iNormDY != -1 &&
          copy->WindowPosition->iNormDY <= GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER))
        rolledUp = 1;
      OpenPinnedMenuWindow(copy, PinPosition, rolledUp);
      break;
    }
  }
  // This gives up the reference from Clone; a window that keeps the copy needs one of its own.
  copy->Release();
  return 1;
}

namespace {
void ReleaseHeldItem(GItem* item) {
  if (item) item->Release();
}
}  // namespace

// Only the releaseItem slot is set; the other slots keep what they had.
void FillItemSlots(HandlerSlots& slots) { slots.releaseItem = ReleaseHeldItem; }

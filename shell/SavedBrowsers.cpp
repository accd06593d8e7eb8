// Saving the open Browsers into the registry store at exit and reopening
// them at the next start. Every key of a Browser lies below its own number;
// the keys are nested paths, which only this code may address.
#include "shell/SavedBrowsers.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "base/ListNode.h"
#include "base/ModuleText.h"
#include "base/Debug.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemRecord.h"
#include "items/ItemTree.h"
#include "items/ProfileStore.h"
#include "resources/ProgramStrings.h"
#include "shell/BrowserWindow.h"
#include "shell/Shelves.h"
#include "winmgr/WindowListNode.h"

namespace {

// Record calls take kStore and a section path; direct registry calls put kStoreRoot before that
// same path below HKEY_CLASSES_ROOT, so both must address one key.
const char kStore[] = "REGDAT";
const char kStoreRoot[] = "zelvorra\\QLMX\\";
// Cell and child numbers read back: decimal 1 to this.
constexpr int kMostCells = 1000;

std::string Text(UINT id) {
  char buffer[260];
  return LoadProgramText(id, buffer, sizeof buffer);
}

// With user name "ann" and n = 2 this gives "Cfg\ann\Browsers\2", without a user name
// "Browsers\2".
std::string BrowserKey(int n) {
  char root[600];
  return std::string(SavedBrowsersKey(root, sizeof root)) + "\\" + std::to_string(n);
}

// A temporary owner: only its label (the section) is read by the records.
struct Owner {
  // Holds the creation reference until the destructor drops it. One Owner serves several records
  // in turn: set the section, then read or write.
  GItem* item = new GItem;
  ~Owner() { item->Release(); }
  void Section(const std::string& s) { item->Label = s.c_str(); }
};

// A key that cannot be opened for reading, for whatever reason, counts as absent.
bool KeyExists(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (kStoreRoot + key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// A decimal number 1 to kMostCells, else 0.
int CellNumber(const char* name) {
  // Four characters are enough for 1000 and keep n at 9999 or less, so the sum cannot overflow.
  if (!name || !*name || std::strlen(name) > 4) return 0;
  int n = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    n = n * 10 + (*p - '0');
  }
  // Refusing a leading zero gives each cell one spelling: "7" is cell 7, "07" is 0 and gets
  // skipped.
  return n >= 1 && n <= kMostCells && name[0] != '0' ? n : 0;
}

// Returns one item or the head of a chain, with a reference that the caller must release. Callers
// hold the NestedRegistrySections and RegistryRecordReads scopes while this runs.
GItem* ReadEntry(GItem* owner, int s, int withOrigin, int depth) {
  const std::string section = owner->Label.c_str();
  // SaveBrowser writes a collection's children as records 1, 2, ... in a section named after the
  // cell, so a key "1" below the cell's number marks a collection.
  if (depth == 0 && KeyExists(section + "\\" + std::to_string(s) + "\\1")) {
    // A collection: its children, read as single items (the save never
    // nests, so a crafted tree cannot recurse).
    Owner clone;
    clone.Section(section + "\\" + std::to_string(s));
    GItem* head = nullptr;
    GItem* last = nullptr;
    // The first number that cannot be read ends the collection, so children must be numbered
    // without gaps.
    for (int c = 1; c <= kMostCells; ++c) {
      GItem* child = ReadEntry(clone.item, c, withOrigin, 1);
      if (!child) break;
      // A linked child is held by the chain, so its creation reference is dropped; the head's
      // reference passes to the caller.
      if (last) {
        last->SetNext(child);
        child->Release();
      } else {
        head = child;
      }
      last = child;
    }
    return head;
  }
  GItem* item = CreateItemFromRecord(s, kStore, owner);
  if (!item) return nullptr;
  item->Read(s, kStore, owner);
  item->DropLinks();
  if (withOrigin) {
    // The origin is record 1 of its own section. Reading it with withOrigin 0 and depth 1 stops
    // there: no origin of an origin, and no collection.
    Owner origin;
    origin.Section(section + "\\" + std::to_string(s) + Text(IDS_ORG_TOP_ITEM));
    if (GItem* org = ReadEntry(origin.item, 1, 0, 1)) {
      item->SetOrigin(org);
      org->Release();
    }
  }
  return item;
}

}  // namespace

const char* SavedBrowsersKey(char* buffer, int size) {
  std::string key;
  if (Config.UserName.IsEmpty()) {
    key = Text(IDS_BROWSERS);
  } else {
    key = std::string("Cfg\\") + Config.UserName.c_str() + "\\" + Text(IDS_BROWSERS);
  }
  // lstrcpynA cuts a key longer than size - 1 characters and still ends it with a null.
  lstrcpynA(buffer, key.c_str(), size);
  return buffer;
}

GItem* ReadShelfEntry(GItem* owner, int s, int withOrigin) {
  if (!owner) return nullptr;
  NestedRegistrySections nested;
  RegistryRecordReads reads;
  return ReadEntry(owner, s, withOrigin, 0);
}

GItem* ReadSavedBrowserRoot(int n) {
  NestedRegistrySections nested;
  RegistryRecordReads reads;
  Owner owner;
  // The root is a plain key without a record number, in the section where SaveBrowser writes the
  // first pane's root. The caller owns the item returned.
  owner.Section(BrowserKey(n) + Text(IDS_BROWSER_LIST));
  GItem* item = CreateItemFromRecord(kRecordPlainKey, kStore, owner.item);
  if (item) {
    item->Read(kRecordPlainKey, kStore, owner.item);
    item->DropLinks();
  }
  return item;
}

// The write calls below are not checked one by one: the failure count taken before the first write
// is compared after the last. Writing under an n that already has a tree would mix old and new
// cells; SaveBrowsers clears the old keys first.
int SaveBrowser(BrowserWindow* browser, int n) {
  if (!browser || !browser->hwnd) return 0;
  NestedRegistrySections nested;
  const std::string b = BrowserKey(n);
  const long failures = ProfileWriteFailures();
  Owner owner;
  owner.Section(b);
  WindowPosition position;
  CaptureWindowPosition(&position, browser->hwnd);
  WriteWindowPosition(&position, kRecordPlainKey, kStore, owner.item);
  BrowserPaneModel* first = browser->FirstPane();
  if (first && first->Root) {
    owner.Section(b + Text(IDS_BROWSER_LIST));
    first->Root->Write(kRecordPlainKey, kStore, owner.item);
  }
  ShelfModel* shelf = browser->SysShelf ? ShelfModel::AsShelf(browser->SysShelf->GetIconSource()) : nullptr;
  const std::string shelfSection = b + Text(IDS_SHELF);
  // Empty and unstorable cells are counted too, so the number keeps the cell's place. With cells 1
  // and 3 filled, records 1 and 3 are written, and RestoreBrowser puts them at indexes 0 and 2.
  int s = 0;
  for (BarButton* cell = shelf ? shelf->FirstCell : nullptr; cell; cell = cell->Next) {
    ++s;
    GItem* item = cell->Item;
    if (!item || !item->IsStorable() || IsEmptyPlaceholder(item)) continue;
    const std::string cellSection = shelfSection + "\\" + std::to_string(s);
    if (item->FirstChild) {
      int c = 0;
      for (GItem* child = item->FirstChild; child; child = child->Next) {
        // Skipped children take no number here, unlike cells, because ReadEntry stops at the first
        // gap.
        if (!child->IsStorable()) continue;
        ++c;
        owner.Section(cellSection);
        child->Write(c, kStore, owner.item);
        GItem* org = child->Origin;
        // An origin equal to the container is left out: it says nothing beyond the item's place in
        // the menu.
        if (org && org != child->Container && org->IsStorable()) {
          owner.Section(cellSection + "\\" + std::to_string(c) + Text(IDS_ORG_TOP_ITEM));
          org->Write(1, kStore, owner.item);
        }
      }
    } else {
      owner.Section(shelfSection);
      item->Write(s, kStore, owner.item);
      GItem* org = item->Origin;
      if (org && org != item->Container) {
        owner.Section(cellSection + Text(IDS_ORG_TOP_ITEM));
        org->Write(1, kStore, owner.item);
      }
    }
  }
  if (ProfileWriteFailures() != failures) {
    // Never a Browser cut short: what was written goes again.
    DeleteRegistryTree(HKEY_CLASSES_ROOT, (kStoreRoot + b).c_str());
    DebugPrintf("saved Browsers: the registry refused Browser %d; it is not saved", n);
    return 0;
  }
  return 1;
}

int SaveBrowsers() {
  HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  char root[600];
  // The old save goes before the windows are listed, so with no Browser open nothing remains to be
  // reopened.
  DeleteRegistryTree(HKEY_CLASSES_ROOT, (std::string(kStoreRoot) + SavedBrowsersKey(root, sizeof root)).c_str());
  ListNode* chain = HookManager.ListAppWindows(nullptr, BrowserWindow::KindBrowser);
  if (!chain) {
    SetCursor(cursor);
    return 0;
  }
  int n = 1;
  for (ListNode* node = chain; node; node = node->next) {
    HWND w = static_cast<WindowListNode*>(node)->window;
    ZWindow* object = w ? WindowObjectOf(w) : nullptr;
    if (!object || !(object->windowKindFlags & BrowserWindow::KindBrowser)) continue;
    // The number advances after a successful save and is reused after a refused one. A gap would
    // hide the later Browsers, since RestoreBrowsers stops at the first number that fails.
    if (SaveBrowser(static_cast<BrowserWindow*>(object), n)) ++n;
  }
  ListNode::FreeChain(chain);
  SetCursor(cursor);
  return 1;
}

int RestoreBrowser(int n) {
  NestedRegistrySections nested;
  const std::string b = BrowserKey(n);
  Owner owner;
  owner.Section(b);
  WindowPosition* position = nullptr;
  {
    // The inner block ends the record-read scope before the BrowserWindow is constructed; the
    // shelf loop opens its own.
    RegistryRecordReads reads;
    position = ReadWindowPosition(kRecordPlainKey, kStore, owner.item);
  }
  GItem* item = ReadSavedBrowserRoot(n);
  // A Browser needs a root with a submenu to show; anything else counts as no usable record and
  // ends RestoreBrowsers' loop.
  if (!item || !item->HasSubmenu) {
    if (item) item->Release();
    delete position;
    return 0;
  }
  BrowserWindow* browser = new BrowserWindow(item, position);
  item->Release();
  delete position;
  // Without a window the object is deleted here; otherwise it lives on after this function
  // returns.
  if (!browser->hwnd) {
    delete browser;
    return 0;
  }
  ShelfModel* shelf = browser->SysShelf ? ShelfModel::AsShelf(browser->SysShelf->GetIconSource()) : nullptr;
  const std::string shelfSection = b + Text(IDS_SHELF);
  HKEY key = nullptr;
  if (shelf && RegOpenKeyExA(HKEY_CLASSES_ROOT, (kStoreRoot + shelfSection).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    owner.Section(shelfSection);
    RegistryRecordReads reads;
    char name[32];
    // Registry enumeration need not follow numeric order ("10" can come before "2"), so the name,
    // not i, decides the cell. SetCellItem creates the cells in between.
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
      const int s = CellNumber(name);
      if (!s) {
        DebugPrintf("saved Browser %d: shelf entry \"%s\" is no cell number; skipped", n, name);
        continue;
      }
      GItem* entry = ReadEntry(owner.item, s, 1, 0);
      if (!entry) {
        DebugPrintf("saved Browser %d: shelf entry %d cannot be read; skipped", n, s);
        continue;
      }
      // Record numbers start at 1, cell indexes at 0. The cell takes its own hold on the entry, so
      // the reference from ReadEntry is dropped afterwards.
      shelf->SetCellItem(s - 1, entry, 1);
      ReleaseChainReference(entry);
    }
    RegCloseKey(key);
  }
  return 1;
}

int RestoreBrowsers() {
  HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  int made = 0;
  for (int n = 1; RestoreBrowser(n); ++n) ++made;
  SetCursor(cursor);
  return made;
}

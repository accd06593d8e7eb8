/*
 * Runs ItemListModel on a real multiple-selection list box, so that commands can be tested without
 * the program's own windows. Each row shows a label and carries the pointer of its item, which
 * links indexes, items and selection. The children of Root are the source: the constructor fills
 * the rows from them, and Refresh releases and expands them anew. Drops, edits and deletions are
 * logged and then passed to the base class. Free functions read back menu records and wait for the
 * lines of a log.
 */
#include "ContextTestSupport.h"
#include <fstream>
#include <sstream>
#include "app/MouseHookManager.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "tests/support/TestSupport.h"

namespace cmdtest {

namespace {
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
}  // namespace

TestListModel::TestListModel(GItem* root) : ItemListModel(root, nullptr, nullptr) {
  Kind = ModelKindHierList;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLContextTestFrame";
  // For a second model the class already exists and the call fails; the result is ignored because
  // the registered class still serves.
  RegisterClassA(&wc);
  frame_ = CreateWindowExA(0, wc.lpszClassName, "Context list", WS_POPUP, 10, 10, 240, 300, nullptr, nullptr,
                           wc.hInstance, nullptr);
  list_ = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT, 0, 0,
                          240, 300, frame_, nullptr, wc.hInstance, nullptr);
  // A root that already has children is taken as it is, not expanded again.
  if (Root && !Root->FirstChild) Root->Expand();
  Fill();
}

TestListModel::~TestListModel() {
  // Destroying the frame destroys its child list box too.
  DestroyWindow(frame_);
  frame_ = list_ = nullptr;
}

// Rows hold plain pointers without a reference, so they are valid only as long as the children of
// Root. The remembered selection is dropped because its index belonged to the old rows.
void TestListModel::Fill() {
  SendMessageA(list_, LB_RESETCONTENT, 0, 0);
  for (GItem* it = Root ? Root->FirstChild : nullptr; it; it = it->Next) {
    const LRESULT i = SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it->Label.c_str()));
    SendMessageA(list_, LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(it));
  }
  SelectionIndex = -1;
}

GItem* TestListModel::ItemAt(int index) {
  if (index < 0) return nullptr;
  // An index past the end gives LB_ERR, which is -1 and must not be taken for a pointer.
  const LRESULT data = SendMessageA(list_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<GItem*>(data);
}

int TestListModel::IndexOf(GItem* item) {
  const int count = static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (item && ItemAt(i) == item) return i;
  return -1;
}

int TestListModel::SelectedIndex() {
  // The remembered index wins over the list box, which is asked only when none is set.
  if (SelectionIndex != -1) return SelectionIndex;
  int first = -1;
  SendMessageA(list_, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first));
  return HasSelection() ? first : -1;
}

int TestListModel::HasSelection() { return static_cast<int>(SendMessageA(list_, LB_GETSELCOUNT, 0, 0)); }

int TestListModel::SetSelection(int index) {
  // The index -1 addresses every row, so this clears the whole selection first.
  SendMessageA(list_, LB_SETSEL, FALSE, -1);
  if (index != -1) SendMessageA(list_, LB_SETSEL, TRUE, index);
  SelectionIndex = index;
  return 1;
}

// SelectionIndex becomes the first index given, not the lowest: for 2, 0 both rows are marked and
// it is 2.
void TestListModel::Select(std::initializer_list<int> indexes) {
  SendMessageA(list_, LB_SETSEL, FALSE, -1);
  SelectionIndex = -1;
  for (int i : indexes) {
    SendMessageA(list_, LB_SETSEL, TRUE, i);
    if (SelectionIndex == -1) SelectionIndex = i;
  }
}

// Returns a separate chain of clones that the caller must release, or null when nothing is
// selected.
GItem* TestListModel::CopySelectedItems() {
  const int count = HasSelection();
  if (count <= 0) return nullptr;
  std::vector<int> selected(static_cast<size_t>(count));
  SendMessageA(list_, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(selected.data()));
  GItem* head = nullptr;
  GItem* last = nullptr;
  for (int index : selected) {
    GItem* item = ItemAt(index);
    GItem* copy = item ? item->Clone() : nullptr;
    if (!copy) continue;
    // As a list window's copy: the menu it is listed in stays known, so
    // that a move can take its record out of it.
    copy->SetNext(nullptr);
    // Siblings and children are cut off, so that the chain holds just the selected items.
    copy->SetFirstChild(nullptr);
    if (last) {
      last->SetNext(copy);
      // Once linked, the copy is kept by the one before it, so the loop gives up its own
      // reference. That of the head passes to the caller.
      copy->Release();
    } else {
      head = copy;
    }
    last = copy;
  }
  return head;
}

void TestListModel::Refresh(int index, int) {
  // Only -1, meaning the whole list, rebuilds; a single index is ignored.
  if (index != -1 || !Root) return;
  // The rows go before the items they point to are released.
  SendMessageA(list_, LB_RESETCONTENT, 0, 0);
  if (Root->FirstChild) {
    ReleaseItemChain(Root->FirstChild);
    Root->SetFirstChild(nullptr);
  }
  // Must come before Expand, which could otherwise take the entries from the cached menu instead
  // of reading them again.
  DropCachedMenu(Root);
  Root->Expand();
  Fill();
}

void TestListModel::DropItems(GItem* items, DWORD* effect, int where) {
  // Logged before the base class gets the pointer and could change the value; 0xFFFFFFFF stands
  // for no effect given.
  drops.push_back(effect ? *effect : 0xFFFFFFFF);
  ItemListModel::DropItems(items, effect, where);
}

void TestListModel::EditSelectedItem() {
  // Noted before the base class runs, so it is the target as the command found it.
  commandTargets.push_back(ContextCommandTarget);
  ItemListModel::EditSelectedItem();
}

void TestListModel::DeleteSelectedItems(int leaveFiles) {
  commandTargets.push_back(ContextCommandTarget);
  ItemListModel::DeleteSelectedItems(leaveFiles);
}

std::string TestListModel::Entries() {
  std::string s;
  const int count = static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (!s.empty()) s += "|";
    s += ItemAt(i) ? ItemAt(i)->Label.c_str() : "?";
  }
  return s;
}

std::string RecordLabels(const std::string& file, const std::string& section) {
  std::string s;
  // Stops at the first number without a Type key, so a record written without one ends the list
  // there. At most 99 records are read.
  for (int n = 1; n < 100; ++n) {
    char type[16], label[260];
    GetPrivateProfileStringA(section.c_str(), (std::to_string(n) + "Type").c_str(), "", type, sizeof type,
                             file.c_str());
    if (!type[0]) break;
    GetPrivateProfileStringA(section.c_str(), (std::to_string(n) + "Label").c_str(), "", label, sizeof label,
                             file.c_str());
    if (!s.empty()) s += "|";
    s += label;
  }
  return s;
}

std::string ProbePath() { return testsupport::BinDir() + "\\qlprobe.exe"; }

std::vector<std::string> WaitForProbeLines(const std::string& log, size_t count, DWORD ms) {
  std::vector<std::string> lines;
  testsupport::PumpUntil(
      [&] {
        // Each poll reads the file from the start, since more lines may have arrived. A log that
        // doesn't exist yet simply gives no lines.
        lines.clear();
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          lines.push_back(line);
        }
        return lines.size() >= count;
      },
      ms);
  // After a timeout this holds the lines found so far, possibly fewer than count, so callers have
  // to check the size.
  return lines;
}

}  // namespace cmdtest

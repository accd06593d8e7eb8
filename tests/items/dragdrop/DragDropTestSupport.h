// Shared helpers of the drag and drop tests: the program state they need
// (instance, language library, OLE), directories on two drives, menu files,
// items of the kinds still to come (a type code, a path and a rule), a list
// window over items that takes drops, the helper process and xdotool.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "items/GItem.h"
#include "menuview/ItemListModel.h"
#include "tests/support/TestSupport.h"

namespace ddtest {

// Instance, language library, OLE on this thread, the settings the drops
// read (Confirm 63, Windows 4.x).
void EnsureEnvironment();

// A directory of its own on the C: drive (the temporary directory) or on
// the Z: drive (under /tmp), removed with its contents.
struct Dir {
  explicit Dir(char drive);
  ~Dir();
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  std::string File(const std::string& name) const { return path + "\\" + name; }
  std::string path;
};

void WriteFileText(const std::string& path, const std::string& text);
std::string ReadFileText(const std::string& path);  // "<missing>" when absent
bool Exists(const std::string& path);

// One record of a menu section: type, label, command.
struct Record {
  int type;
  std::string label;
  std::string cmd;
};
void WriteMenu(const std::string& file, const std::string& section, const std::vector<Record>& records);
// "label=cmd|label=cmd|..." of the records 1, 2, ... of a section.
std::string ReadMenu(const std::string& file, const std::string& section);

// An item of a kind the program builds elsewhere: a type code, a command
// (its path) and the drop rule its class will answer with; counts the
// times it was executed.
class RuleItem : public GItem {
public:
  using Rule = std::function<DWORD(RuleItem* self, GItem* dragged, DWORD effect, DWORD keyState)>;
  RuleItem(int typeCode, const std::string& cmd, Rule rule = nullptr);
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  int Execute(GItem* droppedItems) override;
  GItem* Clone() override;
  Rule rule;
  int executed = 0;
};

// Links items into a chain in order (each reference passes to the chain);
// the head with one reference.
GItem* Chain(std::vector<GItem*> items);
// Releases a chain made by Chain or read from a drop.
void DropChain(GItem* chain);
std::string Labels(GItem* chain);

// A list window over the children of a root item: a top-level window at
// (x, y) with a list box of fixed entry height, whose model is of a list
// kind, takes drops and records the drop marks drawn.
class TestList {
public:
  TestList(GItem* root, int x, int y, int entryHeight = 24, int height = 300);
  ~TestList();
  TestList(const TestList&) = delete;
  TestList& operator=(const TestList&) = delete;
  // Reads the root's children into the list box again.
  void Fill();
  // Screen point of an entry: at dy pixels below its top edge (negative:
  // from the bottom edge), in the middle horizontally.
  POINT EntryPoint(int index, int dy) const;
  // Screen point of the empty part below the entries.
  POINT EmptyPoint() const;
  ItemListModel* model = nullptr;
  HWND frame = nullptr;
  HWND list = nullptr;
  std::vector<std::pair<int, int>> marks;  // DrawDropMark calls: index, where
  std::vector<std::pair<int, int>> drops;  // the marked index and mode of each drop
};

// Runs a command line of the Unix side (xdotool, ...) and waits for its end.
bool RunUnix(const std::string& command, DWORD ms = 10000);
void XMove(POINT p);
void XButton(bool down);

// The helper process of the bin folder with its arguments; its exit code,
// or -99 when it did not end in time (it is ended then).
long RunHelper(const std::string& args, DWORD ms = 30000);
// Starts the helper without waiting; the process handle (to close).
HANDLE StartHelper(const std::string& args);

// Holds Shift or Ctrl for the life of the object, on the X display and in
// the system's input alike (so that neither side's later resync undoes it).
class HeldKey {
public:
  explicit HeldKey(BYTE vk);
  ~HeldKey();

private:
  BYTE vk_;
};

// A drag of files that the helper process starts: it shows its window, the
// pointer presses there, moves in steps to the point (Shift held when
// asked) and releases. The effect the helper was told, or -1.
long DragFilesFromHelper(const std::vector<std::string>& files, POINT to, bool shift, const std::string& workDir);

}  // namespace ddtest

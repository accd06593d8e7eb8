/*
 * Sets up drag and drop tests with real windows and a real pointer: it makes directories, menu
 * files and item chains, shows a chain in a list box that accepts drops, and moves the X pointer
 * over it with xdotool. A TestList fills its list box from the children of the model's root, and
 * its model notes marks and drops in the TestList before the normal drop handling goes on. Drags
 * of files start in a separate helper program, which reports through files. The waits handle this
 * thread's messages, because the drops arrive as such. App and Config are shared by the whole
 * process and are prepared by EnsureEnvironment.
 */
#include "DragDropTestSupport.h"
#include <ole2.h>
#include <fstream>
#include <memory>
#include <sstream>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "items/DragDrop.h"
#include "items/DragState.h"
#include "items/ItemTree.h"

namespace ddtest {

using testsupport::BinDir;
using testsupport::PumpUntil;

// The two handles are checked on every call, so they are filled in again if a test has cleared
// them; the rest runs once in the process.
void EnsureEnvironment() {
  if (!App.hInstance) App.hInstance = GetModuleHandleA(nullptr);
  if (!App.hResourceLibrary) App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
  static bool done = false;
  if (done) return;
  done = true;
  App.DetectOS();
  // OLE drag and drop needs this on the thread that registers the drop target. As it runs only
  // once, the lists must be made on the thread that made the first call.
  OleInitialize(nullptr);
  Config.Confirm = 63;
  // The resource libraries' names as the program finds them at start.
  Config.DLLExtension = "E";
}

// Only the letter Z is told apart, in either case, and leads to Z:\tmp; any other letter means the
// user's temporary directory.
Dir::Dir(char drive) {
  static unsigned serial = 0;
  std::string base;
  if (drive == 'Z' || drive == 'z') {
    base = "Z:\\tmp\\";
  } else {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    base = temp;
  }
  // A name that already exists is passed over by taking the next serial number. Any other error
  // ends the loop, which would otherwise never stop.
  for (;;) {
    path = base + "qldd" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
}

Dir::~Dir() { testsupport::RemoveTree(path); }

// Binary mode keeps line ends as given, and the temporary stream closes the file at the end of the
// statement, so it can be read at once.
void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Tells a file that does not exist from an empty one; DragFilesFromHelper relies on this text.
  if (!in) return "<missing>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteMenu(const std::string& file, const std::string& section, const std::vector<Record>& records) {
  // A null key deletes the whole section, so entries of a longer earlier menu do not survive
  // behind the new ones.
  WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.c_str());
  int n = 1;
  for (const Record& r : records) {
    const std::string k = std::to_string(n++);
    WritePrivateProfileStringA(section.c_str(), (k + "Type").c_str(), std::to_string(r.type).c_str(), file.c_str());
    WritePrivateProfileStringA(section.c_str(), (k + "Label").c_str(), r.label.c_str(), file.c_str());
    WritePrivateProfileStringA(section.c_str(), (k + "Cmd").c_str(), r.cmd.c_str(), file.c_str());
  }
  // With all names null the call flushes the cached copy of the file, so that other readers find
  // the new entries.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

// Numbers are read from 1 until one has no Type, so a gap ends the menu. Two entries a and b with
// the commands x and y give "a=x|b=y".
std::string ReadMenu(const std::string& file, const std::string& section) {
  std::string s;
  for (int n = 1;; ++n) {
    char type[32], label[512], cmd[512];
    const std::string k = std::to_string(n);
    GetPrivateProfileStringA(section.c_str(), (k + "Type").c_str(), "", type, sizeof type, file.c_str());
    if (!type[0]) break;
    GetPrivateProfileStringA(section.c_str(), (k + "Label").c_str(), "", label, sizeof label, file.c_str());
    GetPrivateProfileStringA(section.c_str(), (k + "Cmd").c_str(), "", cmd, sizeof cmd, file.c_str());
    if (!s.empty()) s += "|";
    s += std::string(label) + "=" + cmd;
  }
  return s;
}

// ---------------------------------------------------------------- items

RuleItem::RuleItem(int typeCode, const std::string& cmd, Rule r) : rule(std::move(r)) {
  TypeCode = typeCode;
  Cmd = cmd.c_str();
  // The label is the part behind the last backslash: "C:\dir\a.txt" gives "a.txt", and a command
  // without a backslash is used whole.
  const size_t slash = cmd.find_last_of('\\');
  Label = (slash == std::string::npos ? cmd : cmd.substr(slash + 1)).c_str();
}

// Without a rule the item answers as a plain GItem does.
DWORD RuleItem::QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) {
  return rule ? rule(this, dragged, effect, keyState) : GItem::QueryDropEffect(dragged, effect, keyState);
}

int RuleItem::Execute(GItem*) {
  ++executed;
  return 1;
}

// The rule goes in through the constructor, so that a copy answers drags as its source does.
GItem* RuleItem::Clone() {
  auto* copy = new RuleItem(TypeCode, Cmd.c_str(), rule);
  return Assign(this, copy);
}

// Takes over the caller's references. The first item's reference becomes that of the returned
// head; each later item is held by its predecessor after SetNext, so the caller's reference to it
// is released. Null entries are skipped, and a list without items gives null.
GItem* Chain(std::vector<GItem*> items) {
  GItem* head = nullptr;
  GItem* last = nullptr;
  for (GItem* it : items) {
    if (!it) continue;
    if (last) {
      last->SetNext(it);
      it->Release();
    } else {
      head = it;
    }
    last = it;
  }
  return head;
}

void DropChain(GItem* chain) { ReleaseChainReference(chain); }

std::string Labels(GItem* chain) {
  std::string s;
  for (GItem* it = chain; it; it = it->Next) {
    if (!s.empty()) s += "|";
    s += it->Label.c_str();
  }
  return s;
}

// ---------------------------------------------------------------- the list

namespace {

// Answers the drop code from the list box. The TestList clears owner_ when it goes, and each
// override checks it, so a model that is still referenced elsewhere does not reach a destroyed
// owner.
class ListModel : public ItemListModel {
public:
  ListModel(GItem* root, TestList* owner) : ItemListModel(root, nullptr, nullptr), owner_(owner) {
    Kind = ModelKindList;
    ModelOptions |= AcceptsDrops;
  }
  HWND ViewHwnd() override { return owner_ ? owner_->list : nullptr; }
  GItem* ItemAt(int index) override {
    if (!owner_ || index < 0) return nullptr;
    // The item data is the pointer that Fill stored; an index past the end gives LB_ERR and so
    // null.
    const LRESULT data = SendMessageA(owner_->list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<GItem*>(data);
  }
  int IndexOf(GItem* item) override {
    const int count = owner_ ? static_cast<int>(SendMessageA(owner_->list, LB_GETCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i)
      if (ItemAt(i) == item) return i;
    return -1;
  }
  int GetItemRect(int index, RECT* rect) override {
    return owner_ && SendMessageA(owner_->list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(rect)) != LB_ERR;
  }
  void DrawDropMark(int index, int where) override {
    if (owner_) owner_->marks.push_back({index, where});
  }
  DWORD DropOnTarget(DragState* state, DWORD keyState, DWORD effect) override {
    // Noted before the base class handles the drop, so the record shows index and mode as they
    // arrived, whatever the result.
    if (owner_ && state) owner_->drops.push_back({state->Index, state->Mode});
    return ItemListModel::DropOnTarget(state, keyState, effect);
  }
  TestList* owner_;
};

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

TestList::TestList(GItem* root, int x, int y, int entryHeight, int height) {
  EnsureEnvironment();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "QLDropTestFrame";
  RegisterClassA(&wc);
  frame = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Drop list", WS_POPUP | WS_VISIBLE, x, y, 240, height,
                          nullptr, nullptr, wc.hInstance, nullptr);
  // LBS_NOINTEGRALHEIGHT keeps the exact height; the list box would otherwise shrink to whole
  // entries and lose the free strip that EmptyPoint aims at.
  list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, 0, 0, 240, height, frame,
                         nullptr, wc.hInstance, nullptr);
  SendMessageA(list, LB_SETITEMHEIGHT, 0, entryHeight);
  // Made after the windows, because the model's ViewHwnd answers with list.
  model = new ListModel(root, this);
  Fill();
  model->RegisterView();
  testsupport::PumpFor(100);
}

TestList::~TestList() {
  // Revoked first, while the window still exists and the model can still name it. Destroying the
  // frame at the end takes the list box with it.
  RevokeWindowDropTarget(model);
  static_cast<ListModel*>(model)->owner_ = nullptr;
  model->Release();
  DestroyWindow(frame);
}

// The list box keeps bare pointers and no references, so this has to run again whenever the
// children of the root change. The box does not sort, so its indexes follow the chain.
void TestList::Fill() {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (GItem* it = model->Root ? model->Root->FirstChild : nullptr; it; it = it->Next) {
    const LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it->Label.c_str()));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(it));
  }
}

POINT TestList::EntryPoint(int index, int dy) const {
  RECT r = {};
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  // A negative dy counts up from the bottom edge: for an entry from 20 to 40, 3 gives 23 and -3
  // gives 37.
  POINT p = {(r.left + r.right) / 2, dy >= 0 ? r.top + dy : r.bottom + dy};
  ClientToScreen(list, &p);
  return p;
}

POINT TestList::EmptyPoint() const {
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  RECT r = {};
  if (count > 0) SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&r));
  RECT client;
  GetClientRect(list, &client);
  // Halfway between the last entry and the lower edge: entries ending at 60 in a list 200 high
  // give 130. Without entries r stays zero and the point is the middle of the list. The list must
  // be taller than its entries.
  POINT p = {(client.left + client.right) / 2, (r.bottom + client.bottom) / 2};
  ClientToScreen(list, &p);
  return p;
}

// ---------------------------------------------------------------- processes and input

bool RunUnix(const std::string& command, DWORD ms) {
  static int serial = 0;
  // The command's end is seen by this file appearing. Process id and serial number make the name
  // new for each call, so a late command that timed out cannot end a later wait.
  const std::string done =
      BinDir() + "\\unix-dd-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + ".done";
  DeleteFileA(done.c_str());
  // Cuts off the drive, so "Z:\a\b.done" becomes "/a/b.done"; this needs a drive that stands for
  // the Unix root.
  std::string unixDone = done.substr(2);
  for (char& c : unixDone)
    if (c == '\\') c = '/';
  // The semicolon lets touch run even when the command fails, so true means ended and not
  // succeeded. The command stands inside double quotes and must hold none itself.
  std::string cmd = "/bin/sh -c \"" + command + "; touch '" + unixDone + "'\"";
  std::vector<char> buf(cmd.begin(), cmd.end());
  buf.push_back(0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  // A Unix program's process information holds no handles of this process.
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  const bool ended = PumpUntil([&] { return Exists(done); }, ms);
  DeleteFileA(done.c_str());
  return ended;
}

void XMove(POINT p) { RunUnix("xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y)); }

void XButton(bool down) { RunUnix(std::string("xdotool ") + (down ? "mousedown" : "mouseup") + " 1"); }

// The caller owns the returned process handle and closes it; null means that the helper did not
// start.
HANDLE StartHelper(const std::string& args) {
  PROCESS_INFORMATION pi{};
  if (!testsupport::StartBinProgram("dragdrop_helper.exe", args, &pi)) return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

// Gives the helper's exit code, -98 if it did not start, or -99 if it ran out of time and was
// ended by force.
long RunHelper(const std::string& args, DWORD ms) {
  HANDLE process = StartHelper(args);
  if (!process) return -98;
  long code = testsupport::WaitExitPumping(process, ms);
  if (code == -99) TerminateProcess(process, 9);
  CloseHandle(process);
  return code;
}

// Knows two keys only: anything but VK_CONTROL is taken as shift.
static const char* XKeyName(BYTE vk) { return vk == VK_CONTROL ? "ctrl" : "shift"; }

// The key goes down both in the X server and in the Windows key state, and the destructor lets go
// of both, so the key is held for exactly the life of the object.
HeldKey::HeldKey(BYTE vk) : vk_(vk) {
  RunUnix(std::string("xdotool keydown ") + XKeyName(vk_));
  keybd_event(vk_, 0, 0, 0);
}

HeldKey::~HeldKey() {
  RunUnix(std::string("xdotool keyup ") + XKeyName(vk_));
  keybd_event(vk_, 0, KEYEVENTF_KEYUP, 0);
}

// Returns the number that the helper wrote to drag.txt, or -1 if it did not start or left no file.
long DragFilesFromHelper(const std::vector<std::string>& files, POINT to, bool shift, const std::string& workDir) {
  const std::string out = workDir + "\\drag.txt", started = out + ".started";
  DeleteFileA(out.c_str());
  DeleteFileA(started.c_str());
  std::string args = "drag 40 40 7 \"" + out + "\" files";
  for (const std::string& f : files) args += " \"" + f + "\"";
  HANDLE helper = StartHelper(args);
  if (!helper) return -1;
  HWND source = nullptr;
  PumpUntil([&] { return (source = FindWindowA("QLDragSource", nullptr)) && IsWindowVisible(source); }, 10000);
  testsupport::PumpFor(300);
  const POINT from = {100, 80};
  // A press that the helper missed (its window not yet ready for input) is
  // made once more.
  for (int attempt = 0; attempt < 3 && !Exists(started); ++attempt) {
    XMove(from);
    XButton(true);
    // The started file shows that the helper saw the press. Without it the button is let go, so
    // that the next attempt is a new press.
    if (!PumpUntil([&] { return Exists(started); }, 2000)) XButton(false);
  }
  {
    // Pressed only once the drag has begun, and held to the end of the block, so it is still down
    // when the button is released and the drop runs.
    std::unique_ptr<HeldKey> key(shift ? new HeldKey(VK_SHIFT) : nullptr);
    for (int i = 1; i <= 6; ++i) XMove(POINT{from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6});
    testsupport::PumpFor(300);
    // One pixel off and back makes sure that the last movement before the release reports the
    // target point itself.
    XMove(POINT{to.x, to.y + 1});
    XMove(to);
    testsupport::PumpFor(300);
    XButton(false);
    // The drop runs now, inside this thread's message handling.
    testsupport::WaitExitPumping(helper, 30000);
  }
  CloseHandle(helper);
  const std::string result = ReadFileText(out);
  if (result == "<missing>") return -1;
  // Parses what follows the first space. Without a space, npos + 1 wraps to 0 and the whole text
  // is parsed.
  return std::stol(result.substr(result.find(' ') + 1));
}

}  // namespace ddtest

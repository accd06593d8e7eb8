// The file actions of list windows: the copy/move dialog set up for its
// mode and its items, the walk over the files field, the directories it
// announces, and what happens to real files when something is in the way,
// answered in the "File-Action" dialog of a real session and dirops32.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/SysUtil.h"
#include "app/MouseHookManager.h"
#include "app/window/BrowseButtons.h"
#include "app/window/Dialog.h"
#include "app/window/Window.h"
#include "base/FileBasics.h"
#include "items/FileOperationSession.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "menuview/ItemListModel.h"
#include "menuview/KeyMap.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindows.h"
#include "resources/FileManagerResources.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "shell/FileActions.h"
#include "shell/FileManager.h"
#include "app/Texts.h"

using namespace shelltest;

namespace {

// True for directories as well as files.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// ---------------------------------------------------------------- the walk

class RecordingSteps : public FileActionSteps {
public:
  // Writes the step down as text and touches no file. The ending "(into)" records whether the walk
  // asked for the destination to be taken as a directory to put the source in, or as the new name
  // itself, which is how a rename differs from a move.
  int Transfer(const char* source, const char* destination, bool move, bool intoDirectory) override {
    calls.push_back(std::string(move ? "move " : "copy ") + source + " > " + destination + (intoDirectory ? " (into)" : ""));
    return answer;
  }
  int Delete(const char* path) override {
    calls.push_back(std::string("delete ") + path);
    return answer;
  }
  int MakeDirectory(const char* path) override {
    calls.push_back(std::string("make ") + path);
    return answer;
  }
  void Refuse(const char* name) override { calls.push_back(std::string("refuse ") + name); }
  // Turns true once cancelAfter steps have been recorded; at -1 the walk is not cancelled.
  bool Cancelled() override { return cancelAfter >= 0 && static_cast<int>(calls.size()) >= cancelAfter; }
  std::vector<std::string> calls;
  // What the steps report: 1 for done, 0 for not done, where the walk goes on but announces
  // nothing, and -1 for no library, where it ends.
  int answer = 1;
  int cancelAfter = -1;
};

TEST(FileActionWalk, EachWordBecomesOneStepInOrder) {
  // calls is what the walk must ask of the steps, in order, and announced is what it reports as
  // done, written "source|destination". The two lists differ where a step fails. Cancel after 2 of
  // five words records two moves, and both are still announced because they were finished.
  struct Case {
    const char* what;
    int mode;
    const char* directory;
    const char* files;
    const char* destination;
    int answer;
    int cancelAfter;
    std::vector<std::string> calls;
    std::vector<std::string> announced;
  } cases[] = {
      {"copy of two names into a full path", FileActionCopy, "C:\\d", "a.txt b.txt", "E:\\x", 1, -1,
       {"copy C:\\d\\a.txt > E:\\x (into)", "copy C:\\d\\b.txt > E:\\x (into)"},
       {"C:\\d\\a.txt|E:\\x", "C:\\d\\b.txt|E:\\x"}},
      {"move of a quoted name below the directory", FileActionMove, "C:\\d", "\"b c.txt\"", "sub", 1, -1,
       {"move C:\\d\\b c.txt > C:\\d\\sub (into)"}, {"C:\\d\\b c.txt|C:\\d\\sub"}},
      {"a quoted destination", FileActionCopy, "C:\\d", "a.txt", "\"E:\\x y\"", 1, -1,
       {"copy C:\\d\\a.txt > E:\\x y (into)"}, {"C:\\d\\a.txt|E:\\x y"}},
      {"a UNC destination stays whole", FileActionCopy, "C:\\d", "a.txt", "\\\\srv\\share", 1, -1,
       {"copy C:\\d\\a.txt > \\\\srv\\share (into)"}, {"C:\\d\\a.txt|\\\\srv\\share"}},
      {"delete", FileActionDelete, "C:\\d", "a.txt", "", 1, -1, {"delete C:\\d\\a.txt"}, {"C:\\d\\a.txt|"}},
      {"rename to a bare name", FileActionRename, "C:\\d", "a.txt", "b.txt", 1, -1,
       {"move C:\\d\\a.txt > C:\\d\\b.txt"}, {"C:\\d\\a.txt|C:\\d\\b.txt"}},
      {"rename into a subdirectory", FileActionRename, "C:\\d", "a.txt", "sub\\x.txt", 1, -1,
       {"move C:\\d\\a.txt > C:\\d\\sub\\x.txt"}, {"C:\\d\\a.txt|C:\\d\\sub\\x.txt"}},
      {"rename to a full path", FileActionRename, "C:\\d", "a.txt", "D:\\y.txt", 1, -1,
       {"move C:\\d\\a.txt > D:\\y.txt"}, {"C:\\d\\a.txt|D:\\y.txt"}},
      {"items of several directories: full paths, no directory", FileActionCopy, "",
       "C:\\a\\x.txt \"C:\\b c\\y.txt\"", "E:\\t", 1, -1,
       {"copy C:\\a\\x.txt > E:\\t (into)", "copy C:\\b c\\y.txt > E:\\t (into)"},
       {"C:\\a\\x.txt|E:\\t", "C:\\b c\\y.txt|E:\\t"}},
      {"items of several directories: a relative destination is refused before any step", FileActionCopy, "",
       "C:\\a\\x.txt C:\\b\\y.txt", "sub", 1, -1, {"refuse sub"}, {}},
      {"items of several directories: a relative rename target is refused", FileActionRename, "", "C:\\a\\x.txt",
       "x.txt", 1, -1, {"refuse x.txt"}, {}},
      {"items of several directories: a relative word is refused before any step", FileActionMove, "",
       "C:\\a\\x.txt y.txt", "E:\\t", 1, -1, {"refuse y.txt"}, {}},
      {"items of several directories: a relative word is refused before any delete", FileActionDelete, "",
       "C:\\a\\x.txt y.txt", "", 1, -1, {"refuse y.txt"}, {}},
      {"a name rooted at a backslash goes below the directory", FileActionCopy, "C:\\d", "\\a.txt", "\\sub", 1,
       -1, {"copy C:\\d\\a.txt > C:\\d\\sub (into)"}, {"C:\\d\\a.txt|C:\\d\\sub"}},
      {"new directory", FileActionNewDirectory, "C:\\d", "new", "", 1, -1, {"make C:\\d\\new"}, {"C:\\d|"}},
      {"new directory without a name", FileActionNewDirectory, "C:\\d", "", "", 1, -1, {}, {}},
      {"a new directory not made announces nothing", FileActionNewDirectory, "C:\\d", "new", "", 0, -1,
       {"make C:\\d\\new"}, {}},
      {"Cancel after the second word stops", FileActionMove, "C:\\d", "1 2 3 4 5", "E:\\", 1, 2,
       {"move C:\\d\\1 > E:\\ (into)", "move C:\\d\\2 > E:\\ (into)"}, {"C:\\d\\1|E:\\", "C:\\d\\2|E:\\"}},
      {"steps not done go on and announce nothing", FileActionDelete, "C:\\d", "a b", "", 0, -1,
       {"delete C:\\d\\a", "delete C:\\d\\b"}, {}},
      {"no library ends the walk", FileActionCopy, "C:\\d", "a b", "E:\\", -1, -1, {"copy C:\\d\\a > E:\\ (into)"}, {}},
      {"blanks between words", FileActionDelete, "C:\\d", "  a   b ", "", 1, -1, {"delete C:\\d\\a", "delete C:\\d\\b"},
       {"C:\\d\\a|", "C:\\d\\b|"}},
  };
  for (const Case& c : cases) {
    // A fresh recorder per case, as cancelAfter is counted against the calls recorded so far.
    RecordingSteps steps;
    steps.answer = c.answer;
    steps.cancelAfter = c.cancelAfter;
    std::vector<std::string> announced;
    RunFileActionSteps(c.mode, c.directory, c.files, c.destination, steps,
                       [&](const char* s, const char* d) { announced.push_back(std::string(s) + "|" + d); });
    EXPECT_EQ(steps.calls, c.calls) << c.what;
    EXPECT_EQ(announced, c.announced) << c.what;
  }
}

TEST(FileActionWalk, ANameJoinsByItsFormNeverByWhatTheCurrentDirectoryHolds) {
  testsupport::TempDir cwd("qljoin");
  CreateDirectoryA(cwd.File("sub").c_str(), nullptr);
  char saved[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof saved, saved);
  // The current directory now holds a real directory named "sub". A join that asked the system
  // about a bare name would find it and give a path below here instead of below C:\d.
  SetCurrentDirectoryA(cwd.path.c_str());
  // The joined path depends on the text alone: a full or UNC name replaces the directory, quotes
  // and a leading ".\" are dropped, and one backslash stands between the parts however many the
  // two sides bring. An empty result means the name cannot be placed.
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {
      {"C:\\d", "sub", "C:\\d\\sub"},  // "sub" is a directory of the current one
      {"C:\\d\\", "a.txt", "C:\\d\\a.txt"},
      {"C:\\d", "D:\\x", "D:\\x"},
      {"C:\\d", "\\\\srv\\s", "\\\\srv\\s"},
      {"C:\\d", "\"b c\"", "C:\\d\\b c"},
      {"C:\\d", ".\\x", "C:\\d\\x"},
      {"", "x", ""},  // a relative name without a directory has nowhere to go
      {"", "D:\\x", "D:\\x"},
      {"C:\\d", "\\x", "C:\\d\\x"},
      {"C:\\d\\", "\\x", "C:\\d\\x"},
      {"C:\\d", "", "C:\\d"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JoinFileActionPath(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
  // Back to the old directory before cwd is destroyed; a directory cannot be removed while it is
  // the current one.
  SetCurrentDirectoryA(saved);
}

// The queued items' commands, oldest first; the queue is emptied.
std::vector<std::string> TakeQueued() {
  std::vector<std::string> queued;
  GItem* queue = HookManager.changedItems;
  // The queue is taken off the manager before its items are released, so the manager is not left
  // pointing at them.
  HookManager.changedItems = nullptr;
  // The newest item is at the head, so each command is put in front of those before it to give the
  // oldest first.
  for (GItem* it = queue; it; it = it->Next) queued.insert(queued.begin(), it->Cmd.c_str());
  if (queue) {
    ReleaseItemChain(queue);
    queue->Release();
  }
  return queued;
}

TEST(FileActionWalk, EachStepAnnouncesTheDirectoriesItChanged) {
  testsupport::TempDir work("qlannounce");
  // GONE.TXT is not created: it stands for a source that a finished move, rename or delete has
  // already taken away.
  const std::string dir = work.File("D"), file = work.File("F.TXT"), gone = work.File("GONE.TXT");
  CreateDirectoryA(dir.c_str(), nullptr);
  WriteBytes(file, "f");
  // A copy changes the destination alone; a move also changes the place it took from. A path that
  // is a directory on disk stands for itself, otherwise its parent is meant: moving D to the
  // missing E queues D and the work directory. A delete queues the parent even if the directory is
  // still there, and a rename within one directory queues it once.
  struct Case {
    int mode;
    std::string source, destination;
    std::vector<std::string> queued;
  } cases[] = {
      {FileActionCopy, file, dir, {dir}},
      {FileActionMove, gone, dir, {work.path, dir}},
      {FileActionMove, dir, work.File("E"), {dir, work.path}},
      {FileActionRename, gone, work.File("NEW.TXT"), {work.path}},
      {FileActionDelete, gone, "", {work.path}},
      {FileActionDelete, dir, "", {work.path}},
      {FileActionNewDirectory, dir, "", {dir}},
  };
  // The queue is global to the process, so whatever earlier tests left there is thrown away first.
  TakeQueued();
  for (const Case& c : cases) {
    AnnounceChangedDirectories(c.mode, c.source.c_str(), c.destination.c_str());
    EXPECT_EQ(TakeQueued(), c.queued) << c.mode << " " << c.source << " > " << c.destination;
  }
}

TEST(FileActionWalk, AnActionQueuesEachChangedDirectoryOnceAtItsEnd) {
  testsupport::TempDir work("qlgather");
  const std::string a = work.File("A"), b = work.File("B");
  CreateDirectoryA(a.c_str(), nullptr);
  CreateDirectoryA(b.c_str(), nullptr);
  using Step = std::pair<std::string, std::string>;
  // The order of queued is that of first mention. In the second case the first step brings A and
  // the work directory, the second adds B, and the third adds nothing new.
  struct Case {
    const char* what;
    int mode;
    std::vector<Step> steps;
    std::vector<std::string> queued;
  } cases[] = {
      {"files copied into one directory", FileActionCopy, {{a + "\\1", b}, {a + "\\2", b}, {a + "\\3", b}}, {b}},
      {"files moved out of two directories", FileActionMove,
       {{a + "\\1", work.path}, {b + "\\2", work.path}, {a + "\\3", work.path}}, {a, work.path, b}},
      {"a directory named in another case is the same", FileActionMove,
       {{a + "\\1", b}, {work.File("a") + "\\2", b}}, {a, b}},
      {"deletes in one directory", FileActionDelete, {{a + "\\1", ""}, {a + "\\2", ""}}, {a}},
      {"renames into two directories", FileActionRename, {{a + "\\1", a + "\\x"}, {a + "\\2", b + "\\y"}},
       {a, b}},
  };
  TakeQueued();
  for (const Case& c : cases) {
    // Add gathers, Queue hands over. Keeping the two apart lets the views refresh during a long
    // action without taking part of the list early, and a directory touched by many files is
    // refreshed once.
    ChangedDirectories changed(c.mode);
    for (const Step& step : c.steps) changed.Add(step.first.c_str(), step.second.c_str());
    // A refresh of the views while the action runs takes nothing of it.
    EXPECT_TRUE(TakeQueued().empty()) << c.what << ": nothing is queued before the end";
    changed.Queue();
    EXPECT_EQ(TakeQueued(), c.queued) << c.what;
    // A second Queue has nothing left to hand over.
    changed.Queue();
    EXPECT_TRUE(TakeQueued().empty()) << c.what << ": queued once";
  }
}

// ---------------------------------------------------------------- the dialog

// What the copy/move dialog showed when it was up.
struct Shown {
  // Copies of what was read, so the checks can run after the dialog and its windows are gone.
  std::string caption, directory, files, destination, startDirectory;
  std::vector<int> hidden;  // of 200, 107, 106, 105, 108, 109
  int focus = 0;
  uint32_t help = 0;
};

HWND FindCopyMoveDialog() {
  struct Search {
    HWND found = nullptr;
  } search;
  // Goes through the top-level windows and stops at the first that fits, by returning FALSE.
  // Asking for two controls of the dialog tells it from the program's other windows. The result is
  // null until the dialog is visible.
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(w) && GetDlgItem(w, IDC_COPY_MOVE_DIR_BUTTON) &&
            GetDlgItem(w, IDC_COPY_MOVE_FILES)) {
          reinterpret_cast<Search*>(p)->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// For a window of the same process this sends a message, which the dialog's thread answers while
// it runs its message loop. A text beyond 1023 characters is cut.
std::string TextOf(HWND dialog, int id) {
  char text[1024] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Works the dialog from a thread of its own while it lives: reads what it
// shows once it is up (the focus once it is on expectedFocus, or after two
// seconds), then fills the fields asked and presses the button.
class DialogDriver {
public:
  // The driver must exist before the dialog is opened, since opening it blocks the test's thread
  // until a button is pressed. ui_ is therefore taken here, on that thread, to ask later for its
  // focus. A null destination or files leaves the field as the dialog filled it, while "" empties
  // it.
  DialogDriver(int button, const char* destination = nullptr, const char* files = nullptr, int expectedFocus = 0)
      : ui_(GetCurrentThreadId()) {
    // The texts are copied because the thread may use them later than the caller's pointers are
    // good for. The null checks are kept apart as flags, since a copied string cannot tell null
    // from "".
    const std::string to = destination ? destination : "", names = files ? files : "";
    const bool setTo = destination != nullptr, setFiles = files != nullptr;
    thread_ = std::thread([=] {
      HWND d = nullptr;
      // Waits up to 1000 times 10 ms, about ten seconds, and leaves early when Join sets stop_. If
      // no dialog came, seen stays false, and the tests read that as "not offered".
      for (int i = 0; i < 1000 && !stop_ && !(d = FindCopyMoveDialog()); ++i) Sleep(10);
      if (!d) return;
      Shown s;
      for (int i = 0; i < 200; ++i) {
        GUITHREADINFO info = {sizeof info};
        GetGUIThreadInfo(ui_, &info);
        s.focus = info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : 0;
        // With an expectedFocus of 0 the first reading is taken as it is.
        if (!expectedFocus || s.focus == expectedFocus) break;
        Sleep(10);
      }
      char caption[256] = "";
      GetWindowTextA(d, caption, sizeof caption);
      s.caption = caption;
      s.directory = TextOf(d, IDC_COPY_MOVE_DIRECTORY);
      s.files = TextOf(d, IDC_COPY_MOVE_FILES);
      s.destination = TextOf(d, IDC_COPY_MOVE_TO);
      // The ids are tried in this fixed order, and the tests compare hidden as a list, so their
      // expected ids have to be written in the same order.
      for (int id : {IDC_COPY_MOVE_DIRECTORY_LABEL, IDC_COPY_MOVE_DIRECTORY, IDC_COPY_MOVE_TO_LABEL, IDC_COPY_MOVE_TO,
                     IDC_COPY_MOVE_DIR_BUTTON, IDC_COPY_MOVE_FILES_BUTTON})
        if (!IsWindowVisible(GetDlgItem(d, id))) s.hidden.push_back(id);
      // The help number and the start directory are on no control, so they are read from the
      // dialog's object.
      if (auto* dialog = dynamic_cast<CopyMoveDialog*>(DialogObjectOf(d))) {
        s.help = dialog->helpContext;
        if (dialog->DirButton) s.startDirectory = dialog->DirButton->initialDirectory.c_str();
      }
      // shown is filled before seen is set, and before any button is pressed. Tests call Join
      // before they read it.
      shown = s;
      seen = true;
      if (setTo) SetDlgItemTextA(d, IDC_COPY_MOVE_TO, to.c_str());
      if (setFiles) SetDlgItemTextA(d, IDC_COPY_MOVE_FILES, names.c_str());
      // Posted, so that this thread does not wait for the action the button starts. Other helpers
      // have to be able to answer questions meanwhile.
      PostMessageA(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
  }
  ~DialogDriver() { Join(); }
  // Safe to call more than once: the destructor calls it again after a test did, and joinable is
  // false by then. Setting stop_ ends a search for a dialog that did not appear.
  void Join() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  Shown shown;
  std::atomic<bool> seen{false};

private:
  DWORD ui_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A chain of file entries for the paths, held once by the caller.
GItem* FileEntries(const std::vector<std::string>& paths) {
  GItem* head = nullptr;
  GItem* last = nullptr;
  // Each entry after the first gives up its own reference once it is linked; the head keeps the
  // one that goes to the caller. An empty list of paths gives null.
  for (const std::string& p : paths) {
    GItem* item = NewDirItem(p.c_str());
    if (!head) {
      head = item;
    } else {
      last->SetNext(item);
      item->Release();
    }
    last = item;
  }
  return head;
}

// Runs the dialog on the items (the reference is taken) until the driver
// closed it; its result.
INT_PTR RunCopyMoveDialog(GItem* items, int mode, HWND parent = nullptr) {
  // The constructor runs the dialog and returns when it is closed, so LastModalResult is read
  // straight after it. The items are released after the dialog that works on them is deleted.
  CopyMoveDialog* dialog = new CopyMoveDialog(parent, items, nullptr, mode);
  const INT_PTR result = LastModalResult;
  delete dialog;
  ReleaseChainReference(items);
  return result;
}

// Saves and restores the two settings the tests change, and empties the queue of changed
// directories on both sides, so that a check on the queue sees nothing but what its own test
// caused.
class FileActionDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    savedConfirm_ = Config.Confirm;
    savedExtension_ = Config.DLLExtension;
    Config.Confirm = 63;
    // The file manager's dialog library by the name the program finds at
    // start.
    Config.DLLExtension = "E";
    TakeQueued();
  }
  void TearDown() override {
    Config.Confirm = savedConfirm_;
    Config.DLLExtension = savedExtension_;
    TakeQueued();
  }
  testsupport::TempDir work{"qlfileact"};

private:
  int savedConfirm_ = 0;
  Char savedExtension_;
};

}  // namespace

TEST_F(FileActionDialogTest, TheItemsSetUpTheFields) {
  // Neither directory is created: the fields are filled from the paths of the items alone.
  const std::string a = work.File("A"), b = work.File("B");
  // For C:\a.txt the directory field shows "C:", but the browse button starts in "C:\", because a
  // drive without a backslash means its current directory. Items from A and B have no common
  // directory, so the field stays empty and hidden, and the files are written with full paths.
  struct Case {
    const char* what;
    std::vector<std::string> items;
    std::string directory, files, startDirectory;
    std::vector<int> hidden;
  } cases[] = {
      {"a file in a drive's root", {"C:\\a.txt"}, "C:", "a.txt", "C:\\", {IDC_COPY_MOVE_FILES_BUTTON}},
      {"two files of one directory", {a + "\\x.txt", a + "\\y.txt"}, a, "x.txt y.txt", a,
       {IDC_COPY_MOVE_FILES_BUTTON}},
      {"a name with a blank is quoted", {a + "\\b c.txt"}, a, "\"b c.txt\"", a, {IDC_COPY_MOVE_FILES_BUTTON}},
      {"two directories: full paths, no directory field", {a + "\\x.txt", b + "\\y.txt"}, "",
       a + "\\x.txt " + b + "\\y.txt", "",
       {IDC_COPY_MOVE_DIRECTORY_LABEL, IDC_COPY_MOVE_DIRECTORY, IDC_COPY_MOVE_FILES_BUTTON}},
  };
  for (const Case& c : cases) {
    // The dialog is cancelled, so nothing is copied, and the queue is checked after all cases
    // below.
    DialogDriver driver(IDCANCEL);
    EXPECT_EQ(RunCopyMoveDialog(FileEntries(c.items), FileActionCopy), IDCANCEL) << c.what;
    driver.Join();
    ASSERT_TRUE(driver.seen) << c.what;
    EXPECT_EQ(driver.shown.directory, c.directory) << c.what;
    EXPECT_EQ(driver.shown.files, c.files) << c.what;
    EXPECT_EQ(driver.shown.startDirectory, c.startDirectory) << c.what;
    EXPECT_EQ(driver.shown.hidden, c.hidden) << c.what;
  }
  EXPECT_EQ(HookManager.changedItems, nullptr) << "Cancel announces nothing";
}

TEST_F(FileActionDialogTest, EachModeHasItsCaptionHelpControlsAndFocus) {
  // Delete and New Directory have no destination, so its label, field and browse button are hidden
  // and the focus goes to the files field. Rename keeps the field but not the button, as the
  // target is a name and not a directory to pick.
  struct Case {
    int mode;
    UINT caption;
    uint32_t help;
    std::vector<int> hidden;
    int focus;
  } cases[] = {
      {FileActionCopy, IDL_CTX_COPY_FILES, 1, {IDC_COPY_MOVE_FILES_BUTTON}, IDC_COPY_MOVE_TO},
      {FileActionMove, IDL_CTX_MOVE_FILES, 2, {IDC_COPY_MOVE_FILES_BUTTON}, IDC_COPY_MOVE_TO},
      {FileActionDelete, IDL_CTX_DELETE_FILES, 3,
       {IDC_COPY_MOVE_TO_LABEL, IDC_COPY_MOVE_TO, IDC_COPY_MOVE_DIR_BUTTON, IDC_COPY_MOVE_FILES_BUTTON},
       IDC_COPY_MOVE_FILES},
      {FileActionRename, IDL_CTX_RENAME_FILE, 5, {IDC_COPY_MOVE_DIR_BUTTON, IDC_COPY_MOVE_FILES_BUTTON},
       IDC_COPY_MOVE_TO},
      {FileActionNewDirectory, IDL_CTX_NEW_DIRECTORY, 4,
       {IDC_COPY_MOVE_TO_LABEL, IDC_COPY_MOVE_TO, IDC_COPY_MOVE_DIR_BUTTON, IDC_COPY_MOVE_FILES_BUTTON},
       IDC_COPY_MOVE_FILES},
  };
  for (const Case& c : cases) {
    // A new directory is made from the menu of a directory; the other modes work on an entry in
    // it. RunCopyMoveDialog takes over the reference either way.
    GItem* items = c.mode == FileActionNewDirectory ? static_cast<GItem*>(StoredDirMenu(work.path))
                                                    : FileEntries({work.File("x.txt")});
    // Passing the focus makes the driver wait until it has arrived; it may move after the dialog
    // is already visible.
    DialogDriver driver(IDCANCEL, nullptr, nullptr, c.focus);
    RunCopyMoveDialog(items, c.mode);
    driver.Join();
    ASSERT_TRUE(driver.seen) << c.mode;
    EXPECT_EQ(driver.shown.caption, LoadLanguageText(c.caption)) << c.mode;
    EXPECT_EQ(driver.shown.help, c.help) << c.mode;
    EXPECT_EQ(driver.shown.hidden, c.hidden) << c.mode;
    EXPECT_EQ(driver.shown.focus, c.focus) << c.mode;
    if (c.mode == FileActionNewDirectory) {
      // The directory of the menu is given and the name left empty for the user to type.
      EXPECT_EQ(driver.shown.directory, work.path);
      EXPECT_EQ(driver.shown.files, "");
    }
  }
}

TEST_F(FileActionDialogTest, ASecondListOfADirectoryIsProposedAsDestination) {
  const std::string other = work.File("OTHER");
  CreateDirectoryA(other.c_str(), nullptr);
  WriteBytes(work.File("x.txt"), "x");
  struct Case {
    const char* what;
    // Made anew for each case, because the menu is handed to a window that is destroyed at the end
    // of the case.
    std::function<GItem*()> peerMenu;
    bool pinned;
    std::string proposed;
  } cases[] = {
      {"a directory list", [&] { return static_cast<GItem*>(StoredDirMenu(other)); }, false, other},
      {"the drives list", [] { return static_cast<GItem*>(new DrivesItem); }, false, ""},
      {"a pinned menu of a directory", [&] { return static_cast<GItem*>(StoredDirMenu(other)); }, true, ""},
  };
  for (const Case& c : cases) {
    // Collects this process's windows that have a window object behind them. Comparing two such
    // lists gives the windows opened in between.
    auto windows = [] {
      std::vector<HWND> found;
      EnumWindows(
          [](HWND w, LPARAM p) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == GetCurrentProcessId() && WindowObjectOf(w)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&found));
      return found;
    };
    const std::vector<HWND> before = windows();
    GItem* own = StoredDirMenu(work.path);
    ASSERT_TRUE(OpenHierListWindow(own));
    own->Release();
    std::vector<HWND> mine = windows();
    HWND parent = nullptr;
    // The window that was not there before is the list just opened; it becomes the dialog's
    // parent, which marks it as the list the action starts from. The peer opened next is the other
    // list.
    for (HWND w : mine)
      if (std::find(before.begin(), before.end(), w) == before.end()) parent = w;
    ASSERT_NE(parent, nullptr);
    GItem* peer = c.peerMenu();
    ASSERT_TRUE(c.pinned ? OpenPinnedMenuWindow(peer, POINT{40, 40}, 0) : OpenHierListWindow(peer));
    peer->Release();
    {
      DialogDriver driver(IDCANCEL);
      RunCopyMoveDialog(FileEntries({work.File("x.txt")}), FileActionCopy, parent);
      driver.Join();
      ASSERT_TRUE(driver.seen) << c.what;
      EXPECT_EQ(driver.shown.destination, c.proposed) << c.what;
    }
    // Closes both windows of this case. A directory list left open would be proposed as
    // destination in the next case, where "" is expected.
    for (HWND w : windows())
      if (std::find(before.begin(), before.end(), w) == before.end()) DestroyWindow(w);
  }
}

TEST_F(FileActionDialogTest, BadInputLosesNothingAndOneBoxNamesWhatFailed) {
  const std::string src = work.File("SRC"), dst = work.File("DST"), plain = work.File("PLAIN");
  // Each case is followed through files with known contents: "content of X" for a file acted on,
  // "in the way" for one already at the target. What is found at a path at the end tells which
  // file it is. More answers are given than asked expects where a second question would be wrong,
  // and the second answer is one that would change the result.
  struct Case {
    const char* what;
    int mode;
    std::vector<const char*> files;     // made in SRC, acted on in this order
    std::vector<const char*> inTheWay;  // made at the target (for a rename: in SRC)
    const char* destination;            // typed into the destination field ("" none)
    std::vector<int> answers;           // the File-Action buttons, in turn
    int asked;                          // questions expected (-1: any)
    std::vector<bool> arrived;          // per file
    int boxes;
    int button = IDOK;
    bool noLibrary = false;
    const char* readOnly = nullptr;
  } cases[] = {
      {"copy onto an existing file answered No", FileActionCopy, {"ONE.TXT"}, {"ONE.TXT"}, "DST",
       {IDC_FILE_ACTION_NO}, 1, {false}, 0},
      {"move onto an existing file answered No", FileActionMove, {"ONE.TXT", "TWO.TXT"}, {"ONE.TXT"}, "DST",
       {IDC_FILE_ACTION_NO}, 1, {false, true}, 0},
      {"No to all holds for the later words", FileActionMove, {"ONE.TXT", "TWO.TXT", "SIX.TXT"},
       {"ONE.TXT", "TWO.TXT"}, "DST", {IDC_FILE_ACTION_NO_TO_ALL, IDC_FILE_ACTION_YES}, 1, {false, false, true}, 0},
      {"Cancel in the middle of five words", FileActionMove, {"F1", "F2", "F3", "F4", "F5"}, {"F3"}, "DST",
       {IDCANCEL}, 1, {true, true, false, false, false}, 0},
      {"Yes to all at the second word", FileActionCopy, {"F1", "F2", "F3", "F4", "F5"}, {"F2", "F3", "F4", "F5"},
       "DST", {IDC_FILE_ACTION_YES_TO_ALL, IDC_FILE_ACTION_NO}, 1, {true, true, true, true, true}, 0},
      {"a file where the destination directory should be", FileActionMove, {"ONE.TXT"}, {}, "..\\PLAIN", {}, 0,
       {false}, 1},
      {"rename onto an existing name answered No", FileActionRename, {"ONE.TXT"}, {"TWO.TXT"}, "TWO.TXT",
       {IDC_FILE_ACTION_NO}, 1, {false}, 0},
      {"rename changing the case only", FileActionRename, {"one.txt"}, {}, "ONE.TXT", {}, 0, {true}, 0},
      {"rename into a subdirectory", FileActionRename, {"ONE.TXT"}, {}, "..\\DST\\NEW.TXT", {}, 0, {true}, 0},
      {"delete of a read-only file answered No", FileActionDelete, {"RO.TXT", "TWO.TXT"}, {}, nullptr,
       {IDC_FILE_ACTION_NO}, 1, {false, true}, 0, IDOK, false, "RO.TXT"},
      {"Cancel of the dialog", FileActionMove, {"ONE.TXT"}, {}, "DST", {}, 0, {false}, 0, IDCANCEL},
      {"dirops32 missing", FileActionMove, {"ONE.TXT", "TWO.TXT"}, {}, "DST", {}, 0, {false, false}, 1, IDOK, true},
      {"a name with ';'", FileActionCopy, {"A;B.TXT"}, {}, "DST", {}, 0, {true}, 0},
      {"a missing file among others", FileActionCopy, {"ONE.TXT", "missing", "TWO.TXT"}, {}, "DST", {}, 0,
       {true, false, true}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both trees are made anew, so a case does not see the files of the one before.
    testsupport::RemoveTree(src);
    testsupport::RemoveTree(dst);
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA(dst.c_str(), nullptr);
    WriteBytes(plain, "plain");
    const bool rename = c.mode == FileActionRename;
    std::vector<std::string> paths;
    for (const char* f : c.files) {
      paths.push_back(src + "\\" + f);
      // The name "missing" is handed to the dialog without a file behind it, to stand for an entry
      // that vanished.
      if (std::strcmp(f, "missing") != 0) WriteBytes(paths.back(), std::string("content of ") + f);
    }
    // A rename meets its obstacle next to the source, the other modes in the destination.
    for (const char* f : c.inTheWay) WriteBytes((rename ? src : dst) + "\\" + f, "in the way");
    if (c.readOnly) SetFileAttributesA((src + "\\" + c.readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
    if (c.noLibrary) SetFileOperationsLibraryName("nodirops32.dll");
    std::string typed = c.destination ? c.destination : "";
    // "DST" stands for the full path of that directory. Other destinations are typed as written
    // and joined to SRC: "..\PLAIN" leads to the plain file beside it, where a directory would be
    // needed.
    if (typed == "DST") typed = dst;
    BoxCounter boxes;
    int asked = 0;
    {
      // Cases that expect no question pass one answer of 0, and asked must then stay 0. In the No
      // to all case the first answer settles ONE.TXT and TWO.TXT, SIX.TXT has nothing in its way,
      // and the Yes behind it is not used: one question in all.
      Answerer answerer(c.answers.empty() ? std::vector<int>{0} : c.answers);
      DialogDriver driver(c.button, c.destination ? typed.c_str() : nullptr);
      RunCopyMoveDialog(FileEntries(paths), c.mode);
      driver.Join();
      EXPECT_TRUE(driver.seen);
      // Read while the answerer still lives; the braces end it and the driver before the files are
      // looked at.
      asked = answerer.asked();
    }
    if (c.noLibrary) SetFileOperationsLibraryName(nullptr);
    // The attribute is cleared again so that the tree can be removed at the start of the next
    // case.
    if (c.readOnly) SetFileAttributesA((src + "\\" + c.readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
    // Every file is whole at its old place or at its target (a copy leaves
    // the old one), and nothing in the way was overwritten unasked.
    std::vector<bool> arrived;
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string content = std::string("content of ") + c.files[i];
      if (std::strcmp(c.files[i], "missing") == 0) {
        arrived.push_back(false);
        continue;
      }
      std::string at;
      if (c.mode == FileActionDelete) at = "";
      else if (rename) at = src + "\\" + typed;
      else at = dst + "\\" + c.files[i];
      const bool atSource = Exists(paths[i]) && ReadBytes(paths[i]) == content;
      // For a delete, "arrived" means that the file is gone. For the other modes the content is
      // compared too, as an obstacle of the same name would otherwise pass for the file.
      const bool atTarget = c.mode == FileActionDelete ? !Exists(paths[i]) : Exists(at) && ReadBytes(at) == content;
      if (c.mode == FileActionCopy) {
        EXPECT_TRUE(atSource) << c.files[i] << " is still there";
      } else if (c.mode != FileActionDelete && lstrcmpiA(paths[i].c_str(), at.c_str()) != 0) {
        // A moved or renamed file must be at one end and not at both or neither. A rename that
        // changes just the case is left out of this check: both paths then name the same file.
        EXPECT_NE(atSource, atTarget) << c.files[i] << " is in exactly one place";
      }
      if (rename && atTarget) {
        WIN32_FIND_DATAA found;
        // FindFirstFileA returns the name as it is stored, which is the one way to see here
        // whether one.txt became ONE.TXT. Exists and ReadBytes would accept either case.
        HANDLE f = FindFirstFileA(at.c_str(), &found);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        FindClose(f);
        EXPECT_EQ(std::string(found.cFileName), at.substr(at.rfind('\\') + 1)) << "the name as typed";
      }
      arrived.push_back(atTarget);
    }
    EXPECT_EQ(arrived, c.arrived);
    for (size_t i = 0; i < c.inTheWay.size(); ++i) {
      bool replaced = false;
      // An obstacle may have new content only if the file of the same name arrived over it, which
      // takes a Yes. Otherwise it must still read "in the way".
      for (size_t k = 0; k < arrived.size(); ++k)
        if (arrived[k] && std::strcmp(c.files[k], c.inTheWay[i]) == 0) replaced = true;
      if (!replaced) {
        EXPECT_EQ(ReadBytes((rename ? src : dst) + "\\" + c.inTheWay[i]), "in the way") << c.inTheWay[i];
      }
    }
    // PLAIN lies outside both trees and is the target of one case; it must come through all of
    // them unchanged.
    EXPECT_EQ(ReadBytes(plain), "plain");
    if (c.asked >= 0) {
      EXPECT_EQ(asked, c.asked);
    }
    // One box at most, however many files failed, and none where the user declined or cancelled.
    EXPECT_EQ(boxes.Count(), c.boxes) << boxes.LastText();
  }
}

TEST_F(FileActionDialogTest, CancelOnTheProgressStopsALongCopySoonAndLeavesEveryFileWhole) {
  const std::string src = work.File("SRC"), dst = work.File("DST");
  CreateDirectoryA(src.c_str(), nullptr);
  CreateDirectoryA(dst.c_str(), nullptr);
  constexpr int kFiles = 400;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back(src + "\\F" + std::to_string(i) + ".DAT");
    WriteBytes(paths.back(), "content " + std::to_string(i));
  }
  // Cancel is pressed on the progress once the twentieth file arrived.
  constexpr int kBeforeCancel = 20;
  // The twentieth file is F19.DAT. The files are copied in the order of their entries, so once it
  // exists the nineteen before it have been handled.
  const std::string mark = dst + "\\F" + std::to_string(kBeforeCancel - 1) + ".DAT";
  std::atomic<bool> stop{false}, pressed{false};
  std::thread canceller([&] {
    for (int i = 0; i < 20000 && !stop; ++i) {
      // The progress is found by its title; the dialog that starts the copy has another caption,
      // taken from the language texts. The loop turns up to 20000 times with a pause of 1 ms.
      HWND d = FindWindowA(nullptr, "File-Action");
      if (d && IsWindowVisible(d) && Exists(mark)) {
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, IDCANCEL)));
        pressed = true;
        return;
      }
      Sleep(1);
    }
  });
  BoxCounter boxes;
  {
    DialogDriver driver(IDOK, dst.c_str());
    RunCopyMoveDialog(FileEntries(paths), FileActionCopy);
    driver.Join();
  }
  // Lets the canceller end if the copy was over before it could press, and pressed then fails the
  // test with a clear cause.
  stop = true;
  canceller.join();
  ASSERT_TRUE(pressed);
  int arrived = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string content = "content " + std::to_string(i);
    EXPECT_EQ(ReadBytes(paths[i]), content);
    const std::string target = dst + "\\F" + std::to_string(i) + ".DAT";
    // A missing target is fine after Cancel, but one that exists must be complete: the file being
    // copied at that moment is finished or taken away, not left half written.
    if (!Exists(target)) continue;
    EXPECT_EQ(ReadBytes(target), content) << target;
    ++arrived;
  }
  EXPECT_GE(arrived, kBeforeCancel);
  // Fewer than 200 of the 400 may arrive. The room above the twentieth allows for files copied
  // while the posted click waits to be read.
  EXPECT_LT(arrived, kFiles / 2) << "the walk stops soon after Cancel";
  EXPECT_EQ(boxes.Count(), 0) << "a Cancel is no failure: " << boxes.LastText();
}

TEST_F(FileActionDialogTest, ADirectoryNeverMovesIntoItselfAndANewDirectoryNeverReplacesAFile) {
  const std::string dir = work.File("D"), sub = work.File("D\\S"), inner = work.File("D\\S\\in.txt");
  CreateDirectoryA(dir.c_str(), nullptr);
  CreateDirectoryA(sub.c_str(), nullptr);
  WriteBytes(inner, "inner");
  WriteBytes(work.File("PLAIN"), "plain");
  {
    BoxCounter boxes;
    // Typed relative to the work directory, so D would have to go into its own subdirectory S.
    DialogDriver driver(IDOK, "D\\S");
    RunCopyMoveDialog(FileEntries({dir}), FileActionMove);
    driver.Join();
    EXPECT_EQ(ReadBytes(inner), "inner") << "the directory stays whole";
    EXPECT_EQ(boxes.Count(), 1) << "one box tells it";
  }
  {
    BoxCounter boxes;
    // No destination is set, as this mode has none; the name goes into the files field. A file of
    // that name already exists.
    DialogDriver driver(IDOK, nullptr, "PLAIN");
    RunCopyMoveDialog(StoredDirMenu(work.path), FileActionNewDirectory);
    driver.Join();
    EXPECT_EQ(ReadBytes(work.File("PLAIN")), "plain");
    EXPECT_EQ(boxes.Count(), 1) << boxes.LastText();
    // The box has to name both the full path and the system's reason, so that the user can tell
    // which name was taken and why.
    EXPECT_NE(boxes.LastText().find(work.File("PLAIN")), std::string::npos) << boxes.LastText();
    EXPECT_NE(boxes.LastText().find(GetFileErrorText(ERROR_ALREADY_EXISTS)), std::string::npos)
        << "the reason: " << boxes.LastText();
  }
  {
    BoxCounter boxes;
    DialogDriver driver(IDOK, nullptr, "NEWDIR");
    RunCopyMoveDialog(StoredDirMenu(work.path), FileActionNewDirectory);
    driver.Join();
    EXPECT_TRUE(DirectoryExists(work.File("NEWDIR").c_str()));
    EXPECT_EQ(boxes.Count(), 0) << boxes.LastText();
    // Nothing has emptied the queue since SetUp, so the two failed actions above may have left
    // nothing in it either.
    EXPECT_EQ(TakeQueued(), std::vector<std::string>{work.path}) << "the directory it was made in is announced";
  }
}

TEST_F(FileActionDialogTest, ADirectoryEmptiedButInUseIsToldAndOneKeptByTheUserIsNot) {
  const std::string busy = work.File("BUSY"), kept = work.File("KEPT");
  CreateDirectoryA(busy.c_str(), nullptr);
  CreateDirectoryA(kept.c_str(), nullptr);
  WriteBytes(busy + "\\a.txt", "a");
  WriteBytes(kept + "\\ro.txt", "ro");
  SetFileAttributesA((kept + "\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  {
    // Held open without delete sharing: the directory cannot go.
    HANDLE hold = CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // CreateFileA opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. Without a handle here
    // the delete would succeed and the test would show nothing.
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    BoxCounter boxes;
    DialogDriver driver(IDOK);
    RunCopyMoveDialog(FileEntries({busy}), FileActionDelete);
    driver.Join();
    // Closed before the checks, so the directory can be removed with the work directory
    // afterwards.
    CloseHandle(hold);
    ASSERT_TRUE(DirectoryExists(busy.c_str()));
    EXPECT_EQ(boxes.Count(), 1) << boxes.LastText();
    EXPECT_NE(boxes.LastText().find(busy), std::string::npos) << boxes.LastText();
    // Which of the two errors the system reports for a directory held open can differ, so either
    // text is accepted.
    const std::string reasons[] = {GetFileErrorText(ERROR_SHARING_VIOLATION), GetFileErrorText(ERROR_ACCESS_DENIED)};
    EXPECT_TRUE(boxes.LastText().find(reasons[0]) != std::string::npos ||
                boxes.LastText().find(reasons[1]) != std::string::npos)
        << "the reason: " << boxes.LastText();
  }
  {
    BoxCounter boxes;
    // The read-only file raises one question. Answered No, the file stays, and with it its
    // directory; since the user chose that, no box may follow.
    Answerer answerer({IDC_FILE_ACTION_NO});
    DialogDriver driver(IDOK);
    RunCopyMoveDialog(FileEntries({kept}), FileActionDelete);
    driver.Join();
    EXPECT_EQ(answerer.asked(), 1);
    EXPECT_EQ(ReadBytes(kept + "\\ro.txt"), "ro");
    EXPECT_EQ(boxes.Count(), 0) << "a declined question is no failure: " << boxes.LastText();
  }
  // A read-only file cannot be deleted, so the attribute is cleared for the clean-up of the work
  // directory.
  SetFileAttributesA((kept + "\\ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

namespace {

// Null for a window that has no window object of this program or one of another class, which makes
// it usable as the test for a list window.
MenuWindow* MenuWindowOf(HWND w) { return dynamic_cast<MenuWindow*>(WindowObjectOf(w)); }

// The program's list windows that are not in before.
std::vector<HWND> NewListWindows(const std::vector<HWND>& before) {
  // With an empty before this returns the list windows open now, which callers keep to find out
  // later what was opened in between. The callback returns TRUE throughout so that the enumeration
  // runs to its end.
  std::vector<HWND> found;
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId() && MenuWindowOf(w)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  std::vector<HWND> fresh;
  for (HWND w : found)
    if (std::find(before.begin(), before.end(), w) == before.end()) fresh.push_back(w);
  return fresh;
}

// Returns the window only if exactly one new list window appeared; none or several give null,
// which the callers assert against.
HWND OpenDirectoryList(const std::string& path) {
  const std::vector<HWND> before = NewListWindows({});
  GItem* menu = StoredDirMenu(path);
  const int made = OpenHierListWindow(menu);
  menu->Release();
  const std::vector<HWND> fresh = NewListWindows(before);
  return made && fresh.size() == 1 ? fresh[0] : nullptr;
}

// Each label is followed by a bar, the last one too, as in "c.doc|". A window that is no list or
// has no model gives "".
std::string ListLabels(HWND w) {
  std::string labels;
  ItemListModel* model = MenuWindowOf(w) ? MenuWindowOf(w)->GetModel() : nullptr;
  for (int i = 0; model && model->ItemAt(i); ++i) labels += std::string(model->ItemAt(i)->Label.c_str()) + "|";
  return labels;
}

// An index of -1 in LB_SETSEL clears the whole selection before the one entry is selected. A list
// box does not notify its owner of changes made by message, so the model's SelectionIndex is set
// here by hand. If no label matches, the selection stays as it was.
void SelectEntry(HWND w, const char* label) {
  ItemListModel* model = MenuWindowOf(w)->GetModel();
  HWND box = model->ViewHwnd();
  for (int i = 0; model->ItemAt(i); ++i) {
    if (std::strcmp(model->ItemAt(i)->Label.c_str(), label) != 0) continue;
    SendMessageA(box, LB_SETSEL, FALSE, -1);
    SendMessageA(box, LB_SETSEL, TRUE, i);
    SendMessageA(box, LB_SETCARETINDEX, static_cast<WPARAM>(i), FALSE);
    model->SelectionIndex = i;
  }
}

}  // namespace

TEST_F(FileActionDialogTest, TheKeysOfADirectoryListOpenTheDialogAndOkRefreshesTheOtherList) {
  const std::string a = work.File("A"), b = work.File("B");
  CreateDirectoryA(a.c_str(), nullptr);
  CreateDirectoryA(b.c_str(), nullptr);
  WriteBytes(a + "\\x.txt", "x");
  // Kept in a local variable because the value set below is for this test alone.
  const int32_t confirm = Config.Confirm;
  Config.Confirm = 62;  // no question before an entry is deleted
  KeyMap::Reset(0);
  // The two lists are told apart by their content: x.txt is in A and not in B, and that is
  // asserted before a key is pressed.
  HWND listA = OpenDirectoryList(a);
  HWND listB = OpenDirectoryList(b);
  ASSERT_NE(listA, nullptr);
  ASSERT_NE(listB, nullptr);
  ASSERT_NE(ListLabels(listA).find("x"), std::string::npos) << ListLabels(listA);
  ASSERT_EQ(ListLabels(listB).find("x"), std::string::npos) << ListLabels(listB);
  HWND boxA = MenuWindowOf(listA)->GetModel()->ViewHwnd();
  // The two cancelled actions come first and must leave x.txt whole; the copy that is carried out
  // is last.
  struct Case {
    UINT key;
    UINT caption;
    int button;
  } cases[] = {
      {VK_F7, IDL_CTX_MOVE_FILES, IDCANCEL},
      {VK_DELETE, IDL_CTX_DELETE_FILES, IDCANCEL},
      {VK_F8, IDL_CTX_COPY_FILES, IDOK},
  };
  for (const Case& c : cases) {
    // The label is taken from the list itself, up to its first bar, because a list may show names
    // without their extension.
    SelectEntry(listA, ListLabels(listA).substr(0, ListLabels(listA).find('|')).c_str());
    DialogDriver driver(c.button);
    // Sent, so the call returns after the dialog has been closed and the action has run. That is
    // why the driver is made on the line before.
    SendMessageA(boxA, WM_KEYDOWN, c.key, 0);
    driver.Join();
    ASSERT_TRUE(driver.seen) << c.key;
    EXPECT_EQ(driver.shown.caption, LoadLanguageText(c.caption)) << c.key;
    EXPECT_EQ(driver.shown.directory, a) << c.key;
    EXPECT_EQ(driver.shown.files, "x.txt") << c.key;
    if (c.key != VK_DELETE) {
      // B is the other open list, so it is the destination proposed. Delete is left out, having no
      // destination.
      EXPECT_EQ(driver.shown.destination, b) << "the other list's directory";
    }
    EXPECT_EQ(ReadBytes(a + "\\x.txt"), "x") << c.key;
  }
  EXPECT_EQ(ReadBytes(b + "\\x.txt"), "x") << "copied";
  // OK must bring the other list up to date by way of the directories the action announces,
  // without a key from the user.
  EXPECT_NE(ListLabels(listB).find("x"), std::string::npos) << "shown without F12: " << ListLabels(listB);
  Config.Confirm = confirm;
  DestroyWindow(listA);
  DestroyWindow(listB);
}

TEST_F(FileActionDialogTest, AListClosedWhileItsKeyRunsAnActionIsLeftAlone) {
  // The key's action lets other messages through (its dialog, the walk): a
  // close of the list meanwhile must not bring the program down when the
  // key handling ends.
  const std::string a = work.File("A");
  CreateDirectoryA(a.c_str(), nullptr);
  WriteBytes(a + "\\x.txt", "x");
  WriteBytes(a + "\\y.txt", "y");
  const int32_t confirm = Config.Confirm;
  Config.Confirm = 62;  // no question before an entry is deleted
  KeyMap::Reset(0);
  for (const UINT key : {VK_F8, VK_DELETE}) {
    HWND list = OpenDirectoryList(a);
    ASSERT_NE(list, nullptr);
    SelectEntry(list, "x.txt");
    HWND box = MenuWindowOf(list)->GetModel()->ViewHwnd();
    // F8 is cancelled and Delete is carried out, so the list closes once under an action that is
    // dropped and once under one that runs.
    DialogDriver driver(key == VK_DELETE ? IDOK : IDCANCEL);
    // The close is posted before the key is sent. A message sent within one thread is handled at
    // once, so the close waits in the queue until the dialog of the key's action reads messages,
    // and arrives in the middle of the key handling.
    PostMessageA(list, WM_CLOSE, 0, 0);
    SendMessageA(box, WM_KEYDOWN, key, 0);
    driver.Join();
    // The list must really be gone, or the case that matters did not happen.
    EXPECT_FALSE(IsWindow(list)) << key;
  }
  // The entry of a list that went is deleted or left whole; the other one
  // stays.
  if (Exists(a + "\\x.txt")) {
    EXPECT_EQ(ReadBytes(a + "\\x.txt"), "x");
  }
  EXPECT_EQ(ReadBytes(a + "\\y.txt"), "y");
  Config.Confirm = confirm;
}

TEST_F(FileActionDialogTest, ADirectoryGoesWithItsWholeTree) {
  const std::string d = work.File("D"), dst = work.File("DST");
  // atSource and atTarget ask for the whole tree, top.txt as well as S\in.txt. After the rename
  // from D to d both are true, because the two names mean the same directory. The last three cases
  // aim below D itself and must leave it as it was, with one box. An empty target is not checked.
  struct Case {
    const char* what;
    int mode;
    const char* destination;
    bool atSource, atTarget;
    std::string target;
    int boxes;
  } cases[] = {
      {"copy", FileActionCopy, "DST", true, true, dst + "\\D", 0},
      {"move", FileActionMove, "DST", false, true, dst + "\\D", 0},
      {"rename", FileActionRename, "E", false, true, work.File("E"), 0},
      {"rename changing the case only", FileActionRename, "d", true, true, work.File("d"), 0},
      {"delete", FileActionDelete, nullptr, false, false, "", 0},
      {"move into its own subdirectory", FileActionMove, "D\\S", true, false, d + "\\S\\D", 1},
      {"copy into its own subdirectory", FileActionCopy, "D\\S", true, false, d + "\\S\\D", 1},
      {"rename below itself", FileActionRename, "D\\S\\X", true, false, d + "\\S\\X", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // E is removed as well, as the rename case leaves the tree there.
    for (const std::string& p : {d, dst, work.File("E")}) testsupport::RemoveTree(p);
    CreateDirectoryA(d.c_str(), nullptr);
    CreateDirectoryA((d + "\\S").c_str(), nullptr);
    CreateDirectoryA(dst.c_str(), nullptr);
    WriteBytes(d + "\\top.txt", "top");
    WriteBytes(d + "\\S\\in.txt", "inner");
    BoxCounter boxes;
    {
      DialogDriver driver(IDOK, c.destination);
      RunCopyMoveDialog(FileEntries({d}), c.mode);
      driver.Join();
    }
    const bool atSource = Exists(d + "\\top.txt") && ReadBytes(d + "\\S\\in.txt") == "inner";
    EXPECT_EQ(atSource, c.atSource);
    if (!c.target.empty()) {
      const bool atTarget =
          ReadBytes(c.target + "\\top.txt") == "top" && ReadBytes(c.target + "\\S\\in.txt") == "inner";
      EXPECT_EQ(atTarget, c.atTarget);
    }
    if (!c.atSource) {
      // An emptied directory left at the old place would pass the check on its files, so the
      // directory itself is looked for.
      EXPECT_FALSE(Exists(d)) << "nothing is left behind";
    }
    EXPECT_EQ(boxes.Count(), c.boxes) << boxes.LastText();
  }
}

TEST_F(FileActionDialogTest, ANewDirectoryIsOfferedOnlyInADirectoryMenu) {
  WriteBytes(work.File("x.txt"), "x");
  struct Case {
    const char* what;
    std::function<HWND()> open;
    bool offered;
  } cases[] = {
      {"a directory list", [&] { return OpenDirectoryList(work.path); }, true},
      {"the drives list",
       [] {
         // The drives list and the menu file are opened as OpenDirectoryList does it, by comparing
         // the list windows before and after; null stands for a failed opening.
         const std::vector<HWND> before = NewListWindows({});
         GItem* drives = new DrivesItem;
         OpenHierListWindow(drives);
         drives->Release();
         const std::vector<HWND> fresh = NewListWindows(before);
         return fresh.size() == 1 ? fresh[0] : nullptr;
       },
       false},
      {"a menu file",
       [&] {
         const std::string file = work.File("MENU.MNU");
         // A menu file with a single entry, since the test needs something to select.
         WriteBytes(file, "[Sub]\r\n1Type=0\r\n1Label=One\r\n1Cmd=one.exe\r\n");
         const std::vector<HWND> before = NewListWindows({});
         GItem* menu = new SubINIItem("Sub", file.c_str());
         OpenHierListWindow(menu);
         menu->Release();
         const std::vector<HWND> fresh = NewListWindows(before);
         return fresh.size() == 1 ? fresh[0] : nullptr;
       },
       false},
  };
  for (const Case& c : cases) {
    HWND list = c.open();
    ASSERT_NE(list, nullptr) << c.what;
    ItemListModel* model = MenuWindowOf(list)->GetModel();
    ASSERT_NE(model->ItemAt(0), nullptr) << c.what;
    // An entry is selected in each list, so that a dialog that stays away does so because of the
    // kind of menu and not for want of a selection.
    SelectEntry(list, model->ItemAt(0)->Label.c_str());
    DialogDriver driver(IDCANCEL);
    NewDirectoryHere(model);
    driver.Join();
    // Where nothing is offered, NewDirectoryHere returns without a dialog, the driver searches on
    // until Join stops it, and seen stays false.
    EXPECT_EQ(driver.seen.load(), c.offered) << c.what;
    if (c.offered) {
      EXPECT_EQ(driver.shown.caption, LoadLanguageText(IDL_CTX_NEW_DIRECTORY));
      EXPECT_EQ(driver.shown.directory, work.path);
    }
    DestroyWindow(list);
  }
}

// ---------------------------------------------------------------- select files

namespace {

HWND FindSelectFilesDialog() {
  struct Search {
    HWND found = nullptr;
  } search;
  // Works like the search for the copy dialog; two controls of the select files dialog identify
  // it.
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(w) && GetDlgItem(w, IDC_SELECT_ALL_SUBDIRECTORIES) &&
            GetDlgItem(w, IDC_SELECT_NEW_WINDOW)) {
          reinterpret_cast<Search*>(p)->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Works the select files dialog from a thread of its own: runs work on it
// once it is up, then presses the button.
class SelectDriver {
public:
  // work runs on the driver's thread while the test's thread is held in the dialog. Variables it
  // captures by reference may be read by the test after Join and not before.
  SelectDriver(std::function<void(HWND)> work, int button) {
    thread_ = std::thread([this, work, button] {
      HWND d = nullptr;
      for (int i = 0; i < 1000 && !stop_ && !(d = FindSelectFilesDialog()); ++i) Sleep(10);
      if (!d) return;
      seen = true;
      // Run before the button is posted, so what work types and clicks is in place when OK reads
      // the fields.
      work(d);
      PostMessageA(d, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
  }
  ~SelectDriver() { Join(); }
  void Join() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::atomic<bool> seen{false};

private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The new-window box as "checked"/"unchecked", with "(grey)" when disabled.
std::string NewWindowBox(HWND d) {
  HWND box = GetDlgItem(d, IDC_SELECT_NEW_WINDOW);
  // The check mark and the enabled state are read separately, as a grey box can still be checked.
  std::string s = SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked" : "unchecked";
  return IsWindowEnabled(box) ? s : s + "(grey)";
}

// BM_CLICK is sent, so the dialog has dealt with the click when this returns and the next reading
// shows its effect.
void Click(HWND d, int id) { SendMessageA(GetDlgItem(d, id), BM_CLICK, 0, 0); }

// The labels of the selected entries of a list window.
std::string SelectedLabels(HWND w) {
  ItemListModel* model = MenuWindowOf(w)->GetModel();
  HWND box = model->ViewHwnd();
  std::string s;
  for (int i = 0; model->ItemAt(i); ++i)
    if (SendMessageA(box, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) s += std::string(model->ItemAt(i)->Label.c_str()) + "|";
  return s;
}

}  // namespace

TEST_F(FileActionDialogTest, TheScopeDecidesAboutTheNewWindowBox) {
  HWND list = OpenDirectoryList(work.path);
  ASSERT_NE(list, nullptr);
  // The four states in order: at the start, with all subdirectories, where the box is forced on
  // and grey, back at the root, where it can be changed again but stays checked, and after a click
  // that clears it.
  std::vector<std::string> states;
  SelectDriver driver(
      [&](HWND d) {
        states.push_back(NewWindowBox(d));
        Click(d, IDC_SELECT_ALL_SUBDIRECTORIES);
        states.push_back(NewWindowBox(d));
        Click(d, IDC_SELECT_FROM_ROOT);
        states.push_back(NewWindowBox(d));
        Click(d, IDC_SELECT_NEW_WINDOW);
        states.push_back(NewWindowBox(d));
      },
      IDCANCEL);
  SelectFilesInList(MenuWindowOf(list)->GetModel());
  driver.Join();
  ASSERT_TRUE(driver.seen);
  EXPECT_EQ(states, (std::vector<std::string>{"unchecked", "checked(grey)", "checked", "unchecked"}));
  DestroyWindow(list);

  // A list whose root is no directory menu can only open a new window.
  GItem* plain = new INIItem;
  plain->HasSubmenu = 1;
  ItemListModel* model = new ItemListModel;
  model->Root = plain;
  states.clear();
  SelectDriver second([&](HWND d) { states.push_back(NewWindowBox(d)); }, IDCANCEL);
  SelectFilesInList(model);
  second.Join();
  EXPECT_EQ(states, std::vector<std::string>{"checked(grey)"});
  model->Release();

  // A directory menu that is no directory item of the file system: its
  // clone is let go, nothing is left behind.
  GItem* dirMenu = new INIItem;
  dirMenu->HasSubmenu = 1;
  dirMenu->IsDirMenu = 1;
  ItemListModel* third = new ItemListModel;
  third->Root = dirMenu;
  // Counted after the item and the model are made, so a difference at the end comes from
  // SelectFilesInList alone. It is compared before third is released for the same reason.
  const long live = GItem::LiveItems();
  states.clear();
  SelectDriver driver3([&](HWND d) { states.push_back(NewWindowBox(d)); }, IDCANCEL);
  SelectFilesInList(third);
  driver3.Join();
  EXPECT_EQ(states, std::vector<std::string>{"checked(grey)"});
  EXPECT_EQ(GItem::LiveItems(), live) << "no item left behind";
  third->Release();
}

TEST_F(FileActionDialogTest, APatternSelectsExactlyTheMatchingEntriesOrOpensThemInANewWindow) {
  // The names try the edges of *.txt: b.TXT matches in spite of its case, while d.txt.bak contains
  // .txt but does not end in it.
  for (const char* name : {"a.txt", "b.TXT", "c.doc", "d.txt.bak"}) WriteBytes(work.File(name), name);
  HWND list = OpenDirectoryList(work.path);
  ASSERT_NE(list, nullptr);
  ItemListModel* model = MenuWindowOf(list)->GetModel();
  // c.doc is selected beforehand and does not match the pattern. It must be gone from the
  // selection afterwards, which shows that the matches replace the old selection and are not added
  // to it.
  SelectEntry(list, "c.doc");
  {
    SelectDriver driver([](HWND d) { SetDlgItemTextA(d, IDC_SELECT_PATTERN, "*.txt"); }, IDOK);
    SelectFilesInList(model);
    driver.Join();
  }
  EXPECT_EQ(SelectedLabels(list), "a.txt|b.TXT|") << ListLabels(list);
  {
    const std::vector<HWND> before = NewListWindows({});
    SelectDriver driver(
        [](HWND d) {
          SetDlgItemTextA(d, IDC_SELECT_PATTERN, "*.doc");
          // The box starts unchecked for a directory list, so one click turns it on.
          Click(d, IDC_SELECT_NEW_WINDOW);
        },
        IDOK);
    SelectFilesInList(model);
    driver.Join();
    const std::vector<HWND> fresh = NewListWindows(before);
    ASSERT_EQ(fresh.size(), 1u) << "a new window";
    EXPECT_EQ(ListLabels(fresh[0]), "c.doc|");
    DestroyWindow(fresh[0]);
  }
  // The result of the first pattern is still selected: with a new window the second one works on
  // that window only.
  EXPECT_EQ(SelectedLabels(list), "a.txt|b.TXT|") << "the list itself is left as it was";
  DestroyWindow(list);
}

TEST_F(FileActionDialogTest, OpenDirectoriesAndAllSubdirectoriesReachBelowTheRoot) {
  CreateDirectoryA(work.File("SUB").c_str(), nullptr);
  WriteBytes(work.File("top.txt"), "t");
  WriteBytes(work.File("top.doc"), "t");
  WriteBytes(work.File("SUB\\inner.txt"), "i");
  HWND list = OpenDirectoryList(work.path);
  ASSERT_NE(list, nullptr);
  ItemListModel* model = MenuWindowOf(list)->GetModel();
  int sub = -1;
  // Looks for the row of SUB, which depends on the sorting; sub stays -1 if it is not there.
  for (int i = 0; model->ItemAt(i); ++i)
    if (std::strcmp(model->ItemAt(i)->Label.c_str(), "SUB") == 0) sub = i;
  ASSERT_NE(sub, -1) << ListLabels(list);
  // Opens SUB inside the same list, so inner.txt becomes a row of its own and counts as lying in
  // an open directory.
  model->Expand(sub, model->ItemAt(sub));
  ASSERT_NE(ListLabels(list).find("inner.txt"), std::string::npos) << ListLabels(list);
  {
    SelectDriver driver(
        [](HWND d) {
          SetDlgItemTextA(d, IDC_SELECT_PATTERN, "*.txt");
          Click(d, IDC_SELECT_FROM_OPEN);
        },
        IDOK);
    SelectFilesInList(model);
    driver.Join();
  }
  // inner.txt comes first because its row stands below SUB, ahead of top.txt. top.doc is in the
  // list too but does not match.
  EXPECT_EQ(SelectedLabels(list), "inner.txt|top.txt|") << ListLabels(list);
  {
    const std::vector<HWND> before = NewListWindows({});
    SelectDriver driver(
        [](HWND d) {
          SetDlgItemTextA(d, IDC_SELECT_PATTERN, "*.txt");
          // This scope forces the new-window box on, so it is not clicked here, and a second list
          // is expected.
          Click(d, IDC_SELECT_ALL_SUBDIRECTORIES);
        },
        IDOK);
    SelectFilesInList(model);
    driver.Join();
    const std::vector<HWND> fresh = NewListWindows(before);
    ASSERT_EQ(fresh.size(), 1u) << "a new window";
    const std::string shown = ListLabels(fresh[0]);
    // Only the presence of the two names is checked, not their order in the new window.
    EXPECT_NE(shown.find("inner.txt"), std::string::npos) << shown;
    EXPECT_NE(shown.find("top.txt"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("top.doc"), std::string::npos) << shown;
    DestroyWindow(fresh[0]);
  }
  DestroyWindow(list);
}

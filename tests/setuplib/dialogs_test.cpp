// The directory choosers and the source dialog on the shared display: a
// helper thread waits for each dialog of the test's thread and works it as
// a user would.
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include "SetupTestSupport.h"
#include "base/OsVersion.h"
#include "setuplib/SetupResources.h"
#include <commctrl.h>
#include <shlobj.h>

namespace {

struct FindDialog {
  DWORD thread;
  const char* caption;  // nullptr: any dialog
  HWND found;
};
BOOL CALLBACK MatchDialog(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<FindDialog*>(lp);
  char cls[16] = "", text[256] = "";
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, text, sizeof text);
  if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(w) && (!f->caption || lstrcmpA(text, f->caption) == 0)) {
    f->found = w;
    return FALSE;
  }
  return TRUE;
}

// Waits (up to 10 s) for a visible dialog of the thread.
HWND WaitForDialog(DWORD thread, const char* caption, HWND other = nullptr) {
  for (int i = 0; i < 1000; ++i) {
    FindDialog f = {thread, caption, nullptr};
    EnumThreadWindows(thread, MatchDialog, reinterpret_cast<LPARAM>(&f));
    if (f.found && f.found != other) return f.found;
    Sleep(10);
  }
  return nullptr;
}

void Press(HWND dialog, int id) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id))); }

// Waits (up to 5 s) until the folder browser's tree shows the named folder
// selected, as the user sees it before pressing OK.
bool WaitForSelectedFolder(HWND browser, const char* name) {
  HWND tree = FindWindowExA(browser, nullptr, "SysTreeView32", nullptr);
  for (int i = 0; i < 500 && tree; ++i) {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    char text[MAX_PATH] = "";
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    if (item && SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) && lstrcmpiA(text, name) == 0)
      return true;
    Sleep(10);
  }
  return false;
}

// Runs the user's part on a thread of its own while this thread runs the
// modal dialog. When the part is done and the dialog still runs (the part
// missed a window), every dialog of the thread is cancelled, so that a
// failing case ends instead of waiting for a user.
class User {
public:
  explicit User(std::function<void(DWORD)> work)
      : thread_([this, work, t = GetCurrentThreadId()] {
          work(t);
          while (!done_) {
            FindDialog f = {t, nullptr, nullptr};
            EnumThreadWindows(t, MatchDialog, reinterpret_cast<LPARAM>(&f));
            if (f.found) PostMessageA(f.found, WM_COMMAND, IDCANCEL, 0);
            Sleep(50);
          }
        }) {}
  ~User() {
    done_ = true;
    thread_.join();
  }

private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

class DialogTest : public SetupTest {};

TEST_F(DialogTest, TheFolderBrowserGivesTheFullPath) {
  const std::string start = dir.File("START DIR");
  CreateDirectoryA(start.c_str(), nullptr);
  char buffer[MAX_PATH];
  lstrcpyA(buffer, start.c_str());
  {
    bool selected = false;
    User user([&selected](DWORD t) {
      HWND d = WaitForDialog(t, nullptr);
      if (!d) return;
      selected = WaitForSelectedFolder(d, "START DIR");
      Press(d, IDOK);
    });
    EXPECT_EQ(1, SelectDir(nullptr, "Choose", buffer));
    EXPECT_TRUE(selected) << "the browser opens at the start directory";
  }
  EXPECT_EQ(start, buffer);
  {
    User user([](DWORD t) {
      HWND d = WaitForDialog(t, nullptr);
      if (d) Press(d, IDCANCEL);
    });
    lstrcpyA(buffer, "Z:\\nowhere");
    EXPECT_EQ(0, SelectDir(nullptr, "Choose", buffer));
  }
  EXPECT_STREQ("Z:\\nowhere", buffer);
  EXPECT_EQ(0, SelectDir(nullptr, "Choose", nullptr));
}

TEST_F(DialogTest, AskDirWithAnEmptyStartAndCancelGivesTheCurrentDirectory) {
  WriteIni("proc P\naskdir D=,Where\nendproc\n");
  User user([](DWORD t) {
    HWND d = WaitForDialog(t, nullptr);
    if (d) Press(d, IDCANCEL);
  });
  EXPECT_EQ(1, Run("P"));
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  EXPECT_EQ(cwd, Def("D"));
}

struct ControlState {
  int id;
  const char* text;
  bool visible;
};

TEST_F(DialogTest, TheOpenFileChooserOfOlderSystems) {
  SetOsVersionOverride(VER_PLATFORM_WIN32_NT, 3, 51);
  const std::string start = dir.File("APP");
  CreateDirectoryA(start.c_str(), nullptr);
  char buffer[MAX_PATH];
  lstrcpyA(buffer, start.c_str());
  std::string shown, problems;
  {
    User user([&](DWORD t) {
      HWND d = WaitForDialog(t, nullptr);
      if (!d) {
        problems = "no dialog";
        return;
      }
      const ControlState controls[] = {
          {1090, "Datei&name:", false}, {1152, nullptr, false},        {1120, nullptr, false},
          {1088, nullptr, true},        {1121, nullptr, true},         {1089, "Datei&typ:", false},
          {1136, nullptr, false},       {1091, "&Laufwerke:", true},   {1137, nullptr, true},
          {1, "OK", true},              {2, "Cancel", true},           {1038, "&Help", false},
          {1040, "&Schreibgesch\xFCtzt", false}, {1039, "Create Dir", true},
      };
      for (const ControlState& c : controls) {
        HWND w = GetDlgItem(d, c.id);
        char text[256] = "";
        if (w) GetWindowTextA(w, text, sizeof text);
        if (!w || (IsWindowVisible(w) != FALSE) != c.visible || (c.text && lstrcmpA(text, c.text)))
          problems += "control " + std::to_string(c.id) + " '" + text + "'; ";
      }
      char caption[64];
      GetWindowTextA(d, caption, sizeof caption);
      if (lstrcmpA(caption, "Pick")) problems += std::string("caption ") + caption + "; ";
      // Create Dir makes NAME in the shown directory.
      Press(d, IDC_SETUP_CREATEDIR);
      HWND sub = WaitForDialog(t, "Create SubDirectory", d);
      if (!sub) {
        problems += "no sub-directory dialog; ";
      } else {
        SetDlgItemTextA(sub, IDC_SETUP_SUBDIR_NAME, "NAME");
        Press(sub, IDOK);
        for (int i = 0; i < 500 && IsWindow(sub); ++i) Sleep(10);
      }
      char text[MAX_PATH] = "";
      GetDlgItemTextA(d, IDC_SETUP_CURDIR, text, sizeof text);
      shown = text;
      Press(d, IDOK);
    });
    EXPECT_EQ(1, SelectDir(nullptr, "Pick", buffer));
  }
  EXPECT_EQ("", problems);
  EXPECT_FALSE(shown.empty());
  EXPECT_STREQ(shown.c_str(), buffer) << "OK takes the shown directory";
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((start + "\\NAME").c_str()));
  EXPECT_EQ("C:\\NAME", SubDirectoryPath("C:\\", "NAME"));
  EXPECT_EQ("C:\\APP\\NAME", SubDirectoryPath("C:\\APP", "NAME"));
}

TEST_F(DialogTest, AMissingSourceOpensTheSourceDialog) {
  const std::string src = dir.File("SRC"), other = dir.File("OTHER"), app = dir.File("APP");
  for (const auto& d : {src, other, app}) CreateDirectoryA(d.c_str(), nullptr);
  WriteFileText(other + "\\a.txt", "found elsewhere");
  WriteIni("proc P\ninstfile OK=a.txt,a.txt,,0,c\nendproc\n");
  auto run = [&] {
    SetupSetInstDef("SOURCEDIR", src.c_str());
    SetupSetInstDef("TARGETDIR", app.c_str());
    return Run("P");
  };
  // Cancel: not installed.
  std::string message;
  {
    User user([&](DWORD t) {
      HWND d = WaitForDialog(t, "Installation - Source");
      if (!d) return;
      char text[1024] = "";
      GetDlgItemTextA(d, IDC_SETUP_SOURCE_TEXT, text, sizeof text);
      message = text;
      Press(d, IDCANCEL);
    });
    EXPECT_EQ(1, run());
  }
  EXPECT_EQ("Cannot found source file:\n" + src + "\\a.txt!\n\nInsert new Disk and than select OK or select Browse "
            "to search for the installation source directory!",
            message);
  EXPECT_EQ("0", Def("OK"));
  // OK retries: the file is there by then.
  {
    User user([&](DWORD t) {
      HWND d = WaitForDialog(t, "Installation - Source");
      if (!d) return;
      CopyFileA((other + "\\a.txt").c_str(), (src + "\\a.txt").c_str(), FALSE);
      Press(d, IDOK);
    });
    EXPECT_EQ(1, run());
  }
  EXPECT_EQ("1", Def("OK"));
  EXPECT_EQ("found elsewhere", ReadFileText(app + "\\a.txt"));
}

// Browse in the source dialog: the folder browser starts at the source
// directory; choosing the directory that holds the file ends the dialog,
// installs from there and makes it SOURCEDIR. Cancel in the browser keeps
// the dialog open.
TEST_F(DialogTest, BrowsingToTheSourceEndsTheSourceDialog) {
  const std::string src = dir.File("SRC"), other = dir.File("OTHER"), app = dir.File("APP");
  for (const auto& d : {src, other, app}) CreateDirectoryA(d.c_str(), nullptr);
  WriteFileText(other + "\\b.txt", "browsed to");
  WriteIni("proc P\ninstfile OK=b.txt,b.txt,,0,c\nendproc\n");
  SetupSetInstDef("SOURCEDIR", src.c_str());
  SetupSetInstDef("TARGETDIR", app.c_str());
  bool startedAtSource = false, cancelKeptTheDialog = false;
  {
    User user([&](DWORD t) {
      HWND d = WaitForDialog(t, "Installation - Source");
      if (!d) return;
      // First Cancel in the browser, then the directory of the file.
      Press(d, IDC_SETUP_BROWSE);
      HWND browser = WaitForDialog(t, nullptr, d);
      if (!browser) return;
      startedAtSource = WaitForSelectedFolder(browser, "SRC");
      Press(browser, IDCANCEL);
      for (int i = 0; i < 500 && IsWindow(browser); ++i) Sleep(10);
      cancelKeptTheDialog = IsWindowVisible(d) != FALSE;
      Press(d, IDC_SETUP_BROWSE);
      browser = WaitForDialog(t, nullptr, d);
      if (!browser) return;
      SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(other.c_str()));
      if (WaitForSelectedFolder(browser, "OTHER")) Press(browser, IDOK);
    });
    EXPECT_EQ(1, Run("P"));
  }
  EXPECT_TRUE(startedAtSource) << "the browser opens at the source directory";
  EXPECT_TRUE(cancelKeptTheDialog) << "Cancel in the browser leaves the source dialog open";
  EXPECT_EQ("1", Def("OK"));
  EXPECT_EQ(other, Def("SOURCEDIR"));
  EXPECT_EQ("browsed to", ReadFileText(app + "\\b.txt"));
}

}  // namespace

// Directories as submenus, end to end: qlmx32.exe in a Wine virtual desktop
// with a menu whose entries stand for directories. Real clicks and keys
// open them; the menu dump (QLMX_MENU_DUMP) shows what each listing held.
// A directory is listed from the disk each time it opens, files start when
// chosen, a shortcut starts its target, an empty directory
// says so, and a drive's root leads up to the drives list. The keys of a
// list window work on its entries: F5 opens an entry's property sheet.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>
#include "tests/archive/ZipBuilder.h"
#include "resources/FileManagerResources.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::RunningInstanceValue;
using testsupport::VisibleMenuCount;
using testsupport::VisibleMenu;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::RunUnixCommand;
using testsupport::XdoAt;
using testsupport::Xdotool;

const char kDesktop[] = "qle2edirs";

void X(const std::string& args) { RunUnixCommand("/usr/bin/xdotool " + args); }

// Keys go through the system's input: a menu of a program with a hidden
// window takes no keys typed on the X display.
void Type(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

int CountWindows(const char* cls, const char* title = nullptr) {
  int n = 0;
  for (HWND w = FindWindowExA(nullptr, nullptr, cls, title); w; w = FindWindowExA(nullptr, w, cls, title)) ++n;
  return n;
}

void CloseWindows(const char* cls) {
  for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w; w = FindWindowExA(nullptr, w, cls, nullptr))
    PostMessageA(w, WM_CLOSE, 0, 0);
  PumpUntil([&] { return CountWindows(cls) == 0; }, 5000);
}

std::string Titles() {
  std::string all;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w)) continue;
    char cls[64] = "", title[256] = "";
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    all += std::string(cls) + "=" + title + "; ";
  }
  return all;
}

// A text of the program's language library.
std::string Language(UINT id) {
  HMODULE texts = LoadLibraryExA((BinDir() + "\\QLRC32E.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  char text[512] = "";
  if (texts) {
    LoadStringA(texts, id, text, sizeof text);
    FreeLibrary(texts);
  }
  return text;
}

// A shortcut file to target with its arguments, through the shell's link
// object.
bool MakeLink(const std::string& target, const std::string& arguments, const std::string& link) {
  IShellLinkA* shell = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&shell))))
    return false;
  shell->SetPath(target.c_str());
  shell->SetArguments(arguments.c_str());
  IPersistFile* file = nullptr;
  bool saved = false;
  if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    WCHAR name[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, name, MAX_PATH);
    saved = SUCCEEDED(file->Save(name, TRUE));
    file->Release();
  }
  shell->Release();
  return saved;
}

// ------------------------------------------------------------ the rig

class Rig : public ::testing::Environment {
public:
  void SetUp() override {
    if (!testsupport::RunProgram(std::string("explorer.exe /desktop=") + kDesktop + ",1024x768", 0, nullptr, &explorer_)) {
      problem = "explorer did not start";
      return;
    }
    HDESK desk = nullptr;
    PumpUntil([&] { return (desk = OpenDesktopA(kDesktop, 0, FALSE, GENERIC_ALL)) != nullptr; }, 15000);
    if (!desk || !SetThreadDesktop(desk)) {
      problem = "the virtual desktop cannot be used";
      return;
    }
    // After the move: a thread with a window of its own cannot move.
    CoInitialize(nullptr);
    if (!PumpUntil(
            [] {
              const POINT p = {300, 200};
              return IsWindowVisible(GetDesktopWindow()) && WindowFromPoint(p) == GetDesktopWindow();
            },
            15000)) {
      problem = "the virtual desktop's window did not come up";
      return;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    base = std::string(temp) + "qle2edirs" + std::to_string(GetCurrentProcessId());
    cfg = base + "\\cfg";
    files = base + "\\Files";
    empty = base + "\\Nothing";
    zips = base + "\\Zips";
    for (const std::string& d : {base, cfg, files, empty, zips, files + "\\Alpha"}) CreateDirectoryA(d.c_str(), nullptr);
    ziptest::ZipBuilder()
        .Stored("README.TXT", "read me")
        .Stored("My Notes.txt", "my notes")
        .Stored("docs/NOTE.TXT", "a note")
        .Stored("c", "lower")
        .Stored("C", "upper")
        .Write(zips + "\\T.ZIP");
    WriteText(files + "\\Zeta.INI", "[Notes]\r\nSeen=1\r\n");
    if (!MakeLink(BinDir() + "\\e2e_window.exe", "Linked Helper", files + "\\Tool.lnk")) {
      problem = "the shortcut could not be made";
      return;
    }
    // A fresh Wine prefix has the text file class but no ".txt" extension
    // naming it: without one, no program is associated with a text file.
    HKEY txt = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, ".txt", &txt) == ERROR_SUCCESS) {
      RegCloseKey(txt);
    } else if (RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, "txtfile", 7) == ERROR_SUCCESS) {
      madeTxt_ = true;
    }
    dump = cfg + "\\menus.txt";
    WriteConfiguration();
    SetEnvironmentVariableA("QLMX_MENU_DUMP", dump.c_str());
    problem = program.Start(cfg, kDesktop);
  }

  void TearDown() override {
    CloseWindows("QLE2EWindow");
    CloseWindows("Notepad");
    EXPECT_TRUE(program.Stop()) << "qlmx32 ends on WM_CLOSE";
    if (explorer_.hProcess) {
      TerminateProcess(explorer_.hProcess, 0);
      CloseHandle(explorer_.hProcess);
      CloseHandle(explorer_.hThread);
    }
    if (!base.empty()) testsupport::RemoveTree(base);
    if (madeTxt_) RegDeleteKeyA(HKEY_CLASSES_ROOT, ".txt");
  }

  void WriteConfiguration() {
    WriteText(cfg + "\\QLMX.INI",
              "[Language]\r\nNoSplashScreen=1\r\n"
              "[Style]\r\nDrawStyle=0\r\nWithIcons=0\r\nIconSize=16\r\n"
              "[WindowManager]\r\nAutoDistributeShortCuts=1\r\nPopupAlign=0\r\nExtendedRBSysMenu=0\r\n"
              "[QLTaskBar]\r\nUseTasbar=0\r\n"
              "[CmdLine]\r\nSupportCmdLine=1\r\n");
    WriteText(cfg + "\\ROOT.MNU",
              "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main Menu\r\n1Cmd=MAIN.MNU\r\nOnly Desktop=1\r\n"
              "Deaktivated=0\r\n");
    WriteText(cfg + "\\MAIN.MNU",
              "[Main Menu]\r\n"
              "1Type=8\r\n1Label=Files\r\n1Cmd=" + files + "\r\n"
              "2Type=8\r\n2Label=Empty\r\n2Cmd=" + empty + "\r\n2FPFlags=bWithUpperDirs=1;\r\n"
              "3Type=8\r\n3Label=Root\r\n3Cmd=C:\r\n3FPFlags=bWithUpperDirs=1;\r\n"
              "4Type=8\r\n4Label=Machine\r\n4Cmd=MNU_DRIVES\r\n"
              "5Type=1\r\n5Label=Computer\r\n5Cmd=MNU_SHELLFOLDER\r\n5Params=17\r\n"
              "6Type=8\r\n6Label=Zips\r\n6Cmd=" + zips + "\r\n");
  }

  std::string problem;
  std::string base, cfg, files, empty, zips, dump;
  testsupport::QlmxProcess program;

private:
  PROCESS_INFORMATION explorer_ = {};
  bool madeTxt_ = false;
};

Rig* g_rig = static_cast<Rig*>(::testing::AddGlobalTestEnvironment(new Rig));

std::vector<std::string> DumpLines() {
  std::ifstream in(g_rig->dump);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// One listing as the dump shows it: its entries in order, each with its
// access-key mark.
struct Listing {
  std::vector<std::string> entries;
  // The entry without its access-key mark ("Alpha>" for a submenu).
  static std::string Plain(const std::string& entry) {
    std::string s;
    for (size_t i = 0; i < entry.size(); ++i) {
      if (entry[i] == '&' && i + 1 < entry.size() && entry[i + 1] != '&') continue;
      s += entry[i];
    }
    return s;
  }
  std::vector<std::string> Plain() const {
    std::vector<std::string> out;
    for (const std::string& e : entries) out.push_back(Plain(e));
    return out;
  }
  // The entries without access-key and submenu marks.
  std::vector<std::string> Names() const {
    std::vector<std::string> out = Plain();
    for (std::string& e : out)
      if (!e.empty() && e.back() == '>') e.pop_back();
    return out;
  }
  bool Has(const std::string& plain) const {
    const std::vector<std::string> p = Plain();
    return std::find(p.begin(), p.end(), plain) != p.end();
  }
  // The key that chooses the entry, 0 without one.
  BYTE KeyOf(const std::string& plain) const {
    for (const std::string& e : entries) {
      if (Plain(e) != plain) continue;
      const size_t amp = e.find('&');
      if (amp == std::string::npos || amp + 1 >= e.size()) return 0;
      const char c = e[amp + 1];
      return static_cast<BYTE>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return 0;
  }
  std::string Text() const {
    std::string s;
    for (const std::string& e : Plain()) s += (s.empty() ? "" : "|") + e;
    return s;
  }
};

class DirMenus : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(g_rig->problem, "");
    mark_ = DumpLines().size();
  }
  void TearDown() override { CloseMenus(); }

  // The entries of the first menu titled title that was built since the
  // mark (the title entry left out); empty when none came within the wait.
  Listing WaitListing(const std::string& title, DWORD ms = 5000) {
    Listing found;
    PumpUntil(
        [&] {
          const std::vector<std::string> lines = DumpLines();
          for (size_t i = std::min(mark_, lines.size()); i < lines.size(); ++i) {
            const std::string& l = lines[i];
            if (l.compare(0, title.size() + 2, title + ": ") != 0) continue;
            std::string rest = l.substr(title.size() + 2);
            std::vector<std::string> parts;
            for (size_t at = 0;;) {
              const size_t bar = rest.find('|', at);
              parts.push_back(rest.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
              if (bar == std::string::npos) break;
              at = bar + 1;
            }
            if (!parts.empty()) parts.erase(parts.begin());  // the title entry
            found.entries = parts;
            return true;
          }
          return false;
        },
        ms);
    return found;
  }
  void Mark() { mark_ = DumpLines().size(); }

  // Opens the main menu with a right click on the desktop.
  Listing OpenMain() {
    X("mousemove 300 200 sleep 0.2 click 3");
    PumpUntil([] { return VisibleMenu() != nullptr; }, 4000);
    PumpUntil(
        [] {
          DWORD pid = 0;
          GetWindowThreadProcessId(GetForegroundWindow(), &pid);
          return VisibleMenu() != nullptr && pid == g_rig->program.Id();
        },
        3000);
    return WaitListing("Main Menu");
  }
  // Opens the main menu and the submenu of its entry label.
  Listing OpenSubmenu(const std::string& label) {
    Mark();
    const Listing main = OpenMain();
    const BYTE key = main.KeyOf(label + ">");
    EXPECT_NE(key, 0) << main.Text();
    if (!key) return Listing();
    Type(key);
    const Listing listing = WaitListing(label);
    // Keys reach the submenu once its window is on the screen.
    PumpUntil([] { return VisibleMenuCount() >= 2; }, 5000);
    PumpFor(200);
    return listing;
  }
  static void CloseMenus() {
    for (int i = 0; i < 6 && VisibleMenu(); ++i) {
      const int before = VisibleMenuCount();
      Type(VK_ESCAPE);
      PumpUntil([&] { return VisibleMenuCount() < before; }, 1000);
    }
    for (int i = 0; i < 3 && VisibleMenu(); ++i) {
      X("mousemove 1010 10 sleep 0.2 click 1");
      PumpUntil([] { return VisibleMenu() == nullptr; }, 1000);
    }
    // The popup model goes 500 ms after its menu closed; until then a
    // trigger opens nothing.
    PumpUntil(
        [] {
          const std::vector<std::string> all = DumpLines();
          return all.empty() || all.back() == "[released]";
        },
        5000);
  }

private:
  size_t mark_ = 0;
};

// The roots of the prefix's drives as the drives list shows them.
std::vector<std::string> ExpectedDrives() {
  std::vector<std::string> roots;
  char all[512] = "";
  GetLogicalDriveStringsA(sizeof all, all);
  for (const char* r = all; *r; r += lstrlenA(r) + 1) {
    std::string entry = r;
    CharUpperBuffA(&entry[0], 1);
    char volume[MAX_PATH] = "";
    if (GetVolumeInformationA(r, volume, sizeof volume, nullptr, nullptr, nullptr, nullptr, 0) && volume[0])
      entry += std::string(" [") + volume + "]";
    roots.push_back(entry);
  }
  std::sort(roots.begin(), roots.end());
  return roots;
}

}  // namespace

TEST_F(DirMenus, ADirectoryListsItsEntriesAndAClickedFileStarts) {
  const Listing files = OpenSubmenu("Files");
  EXPECT_TRUE(files.Has("Alpha>")) << "a subdirectory is a submenu: " << files.Text();
  EXPECT_TRUE(files.Has("Zeta.INI")) << files.Text();
  // A shortcut shows its description; this one has none, so the name of
  // the link without its extension stands in.
  EXPECT_TRUE(files.Has("Tool")) << "a shortcut by its description: " << files.Text();
  EXPECT_FALSE(files.Has("Tool.lnk")) << files.Text();
  EXPECT_FALSE(files.Has("LATER.TXT")) << files.Text();
  ASSERT_EQ(files.Plain().back(), "Zeta.INI") << "the last entry: " << files.Text();
  // The menu of another process cannot be asked for its entries' places:
  // the file is the last entry, at the bottom of the submenu's window (the
  // one to the right).
  // The dump line comes when the entries are built, before the window
  // shows: the wait is for both menus on the screen, where they stay.
  ASSERT_TRUE(PumpUntil([] { return VisibleMenuCount() == 2; }, 5000)) << "the submenu is shown";
  HWND submenu = nullptr;
  RECT r = {};
  auto find = [&] {
    submenu = nullptr;
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32768", nullptr); w;
         w = FindWindowExA(nullptr, w, "#32768", nullptr)) {
      RECT wr;
      if (IsWindowVisible(w) && GetWindowRect(w, &wr) && (!submenu || wr.left > r.left)) {
        submenu = w;
        r = wr;
      }
    }
  };
  RECT before = {-1, -1, -1, -1};
  for (int i = 0; i < 20; ++i) {
    find();
    if (EqualRect(&before, &r)) break;
    before = r;
    PumpFor(150);
  }
  ASSERT_NE(submenu, nullptr);
  const int notepads = CountWindows("Notepad");
  X("mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string(r.bottom - 8) +
    " sleep 0.3 click 1");
  EXPECT_TRUE(PumpUntil([&] { return CountWindows("Notepad") > notepads; }, 30000))
      << "the .INI file opens in notepad";
  CloseWindows("Notepad");
}

TEST_F(DirMenus, AFileMadeBetweenTwoOpeningsShowsInTheSecond) {
  const Listing first = OpenSubmenu("Files");
  EXPECT_FALSE(first.Has("LATER.TXT")) << first.Text();
  CloseMenus();
  WriteText(g_rig->files + "\\LATER.TXT", "later");
  const Listing second = OpenSubmenu("Files");
  EXPECT_TRUE(second.Has("LATER.TXT")) << second.Text();
  CloseMenus();
  DeleteFileA((g_rig->files + "\\LATER.TXT").c_str());
}

TEST_F(DirMenus, AShortcutStartsItsTarget) {
  const Listing files = OpenSubmenu("Files");
  const BYTE key = files.KeyOf("Tool");
  ASSERT_NE(key, 0) << files.Text();
  Type(key);
  HWND started = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (started = FindWindowA("QLE2EWindow", "Linked Helper")) != nullptr; }, 10000))
      << "the link's target with the link's arguments: " << Titles() << " | " << files.entries.size();
  CloseWindows("QLE2EWindow");
}

TEST_F(DirMenus, AnEmptyDirectorySaysSoBelowTheWayUp) {
  const Listing empty = OpenSubmenu("Empty");
  const std::vector<std::string> plain = empty.Plain();
  ASSERT_EQ(plain.size(), 2u) << empty.Text();
  EXPECT_EQ(plain[0].substr(0, 2), "..") << "the way up first: " << empty.Text();
  EXPECT_EQ(plain[1], Language(153)) << empty.Text();
}

TEST_F(DirMenus, ADrivesRootLeadsUpToTheDrivesList) {
  const Listing root = OpenSubmenu("Root");
  const std::string up = Language(115);
  ASSERT_TRUE(root.Has(up + ">")) << root.Text();
  const BYTE key = root.KeyOf(up + ">");
  ASSERT_NE(key, 0) << root.Text();
  Type(key);
  const Listing drives = WaitListing(up);
  EXPECT_EQ(drives.Names(), ExpectedDrives()) << drives.Text();
  for (const std::string& e : drives.entries) EXPECT_EQ(e.back(), '>') << "each drive is a submenu: " << e;
}

TEST_F(DirMenus, TheDrivesListShowsThePrefixsDrivesInLetterOrder) {
  const Listing drives = OpenSubmenu("Machine");
  EXPECT_EQ(drives.Names(), ExpectedDrives()) << drives.Text();
}

// The shell's name of a path, or of a special folder (path empty).
std::string ShellName(const std::string& path, int csidl) {
  SHFILEINFOA info = {};
  if (!path.empty()) {
    SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    return info.szDisplayName;
  }
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list))) return "";
  SHGetFileInfoA(reinterpret_cast<const char*>(list), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME);
  CoTaskMemFree(list);
  return info.szDisplayName;
}

TEST_F(DirMenus, MyComputerListsTheDrivesAndControlPanelAsTheShellNamesThem) {
  // Z: is the Unix root: it is listed, never opened.
  const Listing computer = OpenSubmenu("Computer");
  for (const std::string& name : {ShellName("C:\\", 0), ShellName("Z:\\", 0), ShellName("", CSIDL_CONTROLS)}) {
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(computer.Has(name + ">")) << name << " as a submenu: " << computer.Text();
  }
}

// The directories that qlmx32 made for the members it opened: "qlz" and its
// process id in hex, under the temporary directory.
std::vector<std::string> OpeningDirectories() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char prefix[32];
  wsprintfA(prefix, "qlz%lx-", g_rig->program.Id());
  std::vector<std::string> found;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((std::string(temp) + prefix + "*").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return found;
  do found.push_back(std::string(temp) + fd.cFileName);
  while (FindNextFileA(find, &fd));
  FindClose(find);
  return found;
}

TEST_F(DirMenus, AnArchiveListsItsMembersAndAChosenDocumentOpensFromACopyThatGoesAfterwards) {
  const Listing zips = OpenSubmenu("Zips");
  const BYTE zipKey = zips.KeyOf("T.ZIP>");
  ASSERT_NE(zipKey, 0) << "the archive is a submenu: " << zips.Text();
  Type(zipKey);
  const Listing members = WaitListing("T.ZIP");
  for (const char* name : {"README.TXT", "My Notes.txt", "docs/NOTE.TXT", "C"})
    EXPECT_TRUE(members.Has(name)) << name << ": " << members.Text();
  EXPECT_FALSE(members.Has("c")) << members.Text();
  EXPECT_EQ(members.Text().find("not available"), std::string::npos) << members.Text();
  ASSERT_TRUE(PumpUntil([] { return VisibleMenuCount() >= 3; }, 5000));
  PumpFor(200);
  const BYTE key = members.KeyOf("My Notes.txt");
  ASSERT_NE(key, 0) << members.Text();
  const int notepads = CountWindows("Notepad");
  Type(key);
  std::string copy;
  EXPECT_TRUE(PumpUntil(
      [&] {
        for (const std::string& d : OpeningDirectories())
          if (GetFileAttributesA((d + "\\My Notes.txt").c_str()) != INVALID_FILE_ATTRIBUTES) copy = d + "\\My Notes.txt";
        return !copy.empty() && CountWindows("Notepad") > notepads;
      },
      30000))
      << "notepad opens the extracted copy: " << Titles();
  ASSERT_FALSE(copy.empty());
  CloseMenus();
  EXPECT_TRUE(GetFileAttributesA(copy.c_str()) != INVALID_FILE_ATTRIBUTES) << "the copy stays while notepad runs";
  CloseWindows("Notepad");
  EXPECT_TRUE(PumpUntil([&] { return OpeningDirectories().empty(); }, 15000))
      << "the copy and its directory are gone once notepad closed";
}

// ---------------------------------------------------------------- file actions in list windows

namespace {

// The program's top-level windows of a class.
std::vector<HWND> ProgramWindows(const char* cls) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w; w = FindWindowExA(nullptr, w, cls, nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == g_rig->program.Id() && IsWindowVisible(w)) found.push_back(w);
  }
  return found;
}

// Hands an entry record (fields after '^') to the program's command-line
// hand-over, which opens it as a window; the new window, or null.
HWND OpenRecordAsList(const std::string& record) {
  const std::vector<HWND> before = ProgramWindows("PWZPopClass");
  COPYDATASTRUCT cds = {1, static_cast<DWORD>(record.size() + 1), const_cast<char*>(record.c_str())};
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(FindWindowA("ZDLLMSG", nullptr), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                      10000, &answer);
  HWND made = nullptr;
  PumpUntil(
      [&] {
        for (HWND w : ProgramWindows("PWZPopClass"))
          if (std::find(before.begin(), before.end(), w) == before.end()) made = w;
        return made != nullptr;
      },
      10000);
  return made;
}

// Opens the directory in a hierarchical list; its window, or null.
HWND OpenDirectoryList(const std::string& directory) {
  return OpenRecordAsList("^Type=8^Label=List^Cmd=" + directory + "^SubItemFlags=iDefaultPinForm=2;");
}

HWND ListBoxOf(HWND window) {
  HWND box = nullptr;
  EnumChildWindows(
      window,
      [](HWND c, LPARAM p) -> BOOL {
        char cls[32] = "";
        GetClassNameA(c, cls, sizeof cls);
        if (lstrcmpiA(cls, "ListBox") != 0) return TRUE;
        *reinterpret_cast<HWND*>(p) = c;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&box));
  return box;
}

// Brings the list window to the front with a click on its caption and
// moves the list's cursor to the entry with the keys.
bool SelectWithKeys(HWND window, int index) {
  RECT r;
  GetWindowRect(window, &r);
  X("mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string(r.top + 8) + " sleep 0.2 click 1");
  if (!PumpUntil([&] { return GetForegroundWindow() == window; }, 5000)) return false;
  HWND box = ListBoxOf(window);
  if (!box) return false;
  for (int i = 0; i < 10; ++i) {
    if (SendMessageA(box, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0 &&
        SendMessageA(box, LB_GETSELCOUNT, 0, 0) == 1)
      return true;
    Type(i == 0 ? VK_HOME : VK_DOWN);
    PumpFor(200);
    if (SendMessageA(box, LB_GETCARETINDEX, 0, 0) > index) Type(VK_HOME);
  }
  return SendMessageA(box, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

// A visible window of the program that holds the control.
HWND ProgramDialogWith(int controlId) {
  for (HWND w : ProgramWindows("#32770"))
    if (GetDlgItem(w, controlId)) return w;
  return nullptr;
}

std::string TextOf(HWND dialog, int id) {
  char text[MAX_PATH] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

std::string Caption(HWND w) {
  char text[256] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

}  // namespace

TEST_F(DirMenus, TheKeysOfAListOpenTheFileDialogsAndTheOtherListShowsTheResult) {
  const std::string a = g_rig->base + "\\ListA", b = g_rig->base + "\\ListB";
  CreateDirectoryA(a.c_str(), nullptr);
  CreateDirectoryA(b.c_str(), nullptr);
  WriteText(a + "\\x.txt", "x");
  WriteText(a + "\\y.txt", "y");
  WriteText(b + "\\b.txt", "b");
  HWND listB = OpenDirectoryList(b);
  HWND listA = OpenDirectoryList(a);
  ASSERT_NE(listA, nullptr) << Titles();
  ASSERT_NE(listB, nullptr) << Titles();
  // Side by side, so that a click on one's caption reaches it.
  SetWindowPos(listA, nullptr, 20, 20, 320, 320, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(listB, nullptr, 420, 20, 320, 320, SWP_NOZORDER | SWP_NOACTIVATE);
  HWND boxA = ListBoxOf(listA), boxB = ListBoxOf(listB);
  ASSERT_NE(boxA, nullptr);
  ASSERT_NE(boxB, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return SendMessageA(boxA, LB_GETCOUNT, 0, 0) == 2; }, 5000));
  ASSERT_EQ(SendMessageA(boxB, LB_GETCOUNT, 0, 0), 1);

  // F5 on a file: its properties.
  ASSERT_TRUE(SelectWithKeys(listA, 0)) << Titles();
  Type(VK_F5);
  HWND sheet = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (sheet = ProgramDialogWith(IDC_FILE_SIZE)) != nullptr; }, 10000)) << Titles();
  EXPECT_EQ(Caption(sheet), "File Properties");
  PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(sheet) || !IsWindowVisible(sheet); }, 5000));

  // F8 on the first file: the copy dialog proposes the other list's
  // directory; OK copies, and the other list shows the file.
  ASSERT_TRUE(SelectWithKeys(listA, 0)) << Titles();
  Type(VK_F8);
  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (dialog = ProgramDialogWith(IDC_COPY_MOVE_TO)) != nullptr; }, 10000)) << Titles();
  EXPECT_EQ(Caption(dialog), Language(78));
  EXPECT_EQ(TextOf(dialog, IDC_COPY_MOVE_DIRECTORY), a);
  EXPECT_EQ(TextOf(dialog, IDC_COPY_MOVE_FILES), "x.txt");
  EXPECT_EQ(TextOf(dialog, IDC_COPY_MOVE_TO), b);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(PumpUntil([&] { return GetFileAttributesA((b + "\\x.txt").c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(boxB, LB_GETCOUNT, 0, 0) == 2; }, 10000)) << "shown without F12";
  EXPECT_EQ(SendMessageA(boxA, LB_GETCOUNT, 0, 0), 2) << "the copy leaves the source";

  // F7 on the second file: moved; both lists refresh.
  ASSERT_TRUE(SelectWithKeys(listA, 1)) << Titles();
  Type(VK_F7);
  ASSERT_TRUE(PumpUntil([&] { return (dialog = ProgramDialogWith(IDC_COPY_MOVE_TO)) != nullptr; }, 10000)) << Titles();
  EXPECT_EQ(Caption(dialog), Language(79));
  EXPECT_EQ(TextOf(dialog, IDC_COPY_MOVE_FILES), "y.txt");
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(PumpUntil([&] { return GetFileAttributesA((a + "\\y.txt").c_str()) == INVALID_FILE_ATTRIBUTES; }, 10000));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(boxB, LB_GETCOUNT, 0, 0) == 3; }, 10000));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(boxA, LB_GETCOUNT, 0, 0) == 1; }, 10000));

  // Delete: text 80's dialog, then the file is gone (a question on the way
  // is answered Yes).
  ASSERT_TRUE(SelectWithKeys(listA, 0)) << Titles();
  Type(VK_DELETE);
  ASSERT_TRUE(PumpUntil([&] { return (dialog = ProgramDialogWith(IDC_COPY_MOVE_FILES)) != nullptr; }, 10000)) << Titles();
  EXPECT_EQ(Caption(dialog), Language(80));
  EXPECT_EQ(TextOf(dialog, IDC_COPY_MOVE_FILES), "x.txt");
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(PumpUntil(
      [&] {
        for (HWND w : ProgramWindows("#32770"))
          if (Caption(w) == "File-Action" && GetDlgItem(w, IDYES)) PostMessageA(w, WM_COMMAND, IDYES, 0);
        return GetFileAttributesA((a + "\\x.txt").c_str()) == INVALID_FILE_ATTRIBUTES;
      },
      10000))
      << Titles();
  EXPECT_EQ(GetFileAttributesA((b + "\\x.txt").c_str()) != INVALID_FILE_ATTRIBUTES, true) << "the copy stays";
  PostMessageA(listA, WM_CLOSE, 0, 0);
  PostMessageA(listB, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !IsWindow(listA) && !IsWindow(listB); }, 5000);
}

namespace {

HWND ChildOf(HWND window, const char* cls, int nth = 0) {
  struct Find {
    const char* cls;
    int nth;
    HWND found;
  } find = {cls, nth, nullptr};
  EnumChildWindows(
      window,
      [](HWND c, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Find*>(p);
        char name[64] = "";
        GetClassNameA(c, name, sizeof name);
        if (lstrcmpiA(name, f->cls) != 0 || !IsWindowVisible(c)) return TRUE;
        if (f->nth-- > 0) return TRUE;
        f->found = c;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// A click on the button of a caption strip (ids 55, 56, 57 from the right)
// whose buttons are as high as the strip or, given, as buttonHeight.
void ClickStripButton(HWND strip, int id, int buttonHeight = 0) {
  RECT client;
  GetClientRect(strip, &client);
  const int s = (buttonHeight ? buttonHeight : client.bottom) - 4;
  POINT p = {client.right - (s + 2) * (id - 54) + 1 + s / 2, 3 + s / 2};
  ClientToScreen(strip, &p);
  X("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.2 click 1");
}

// The caption strip at the foot of a list window (the lowest one).
HWND FootStrip(HWND window) {
  HWND lowest = nullptr;
  int bottom = -1;
  for (int i = 0; HWND c = ChildOf(window, "PWZPopClass_T", i); ++i) {
    RECT r;
    GetWindowRect(c, &r);
    if (r.bottom > bottom) bottom = r.bottom, lowest = c;
  }
  return lowest;
}

std::string WindowText(HWND w) {
  char text[4096] = "";
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, nullptr);
  return text;
}

int Height(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return r.bottom - r.top;
}

}  // namespace

TEST_F(DirMenus, TheCommandLineButtonOpensAPaneWhoseLinesRunWithRealKeys) {
  const std::string c = g_rig->base + "\\ListC";
  CreateDirectoryA(c.c_str(), nullptr);
  WriteText(c + "\\c.txt", "c");
  HWND list = OpenDirectoryList(c);
  ASSERT_NE(list, nullptr) << Titles();
  SetWindowPos(list, nullptr, 20, 20, 400, 360, SWP_NOZORDER | SWP_NOACTIVATE);
  HWND box = ListBoxOf(list);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return FootStrip(list) != nullptr; }, 5000));
  PumpFor(300);
  const int full = Height(box);
  ClickStripButton(FootStrip(list), 57);
  HWND edit = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (edit = ChildOf(list, "Edit")) != nullptr; }, 5000)) << "button 57 makes the pane";
  EXPECT_EQ(WindowText(edit), ">");
  EXPECT_TRUE(PumpUntil([&] { return Height(box) == full - 20; }, 5000)) << Height(box) << " of " << full;

  RECT r;
  GetWindowRect(edit, &r);
  X("mousemove " + std::to_string(r.left + 20) + " " + std::to_string((r.top + r.bottom) / 2) + " sleep 0.2 click 1");
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == list; }, 5000));
  PumpFor(200);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((">cd " + c).c_str()));
  SendMessageA(edit, EM_SETSEL, 0x7FFF, 0x7FFF);
  Type(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return WindowText(edit) == c + ">"; }, 5000)) << WindowText(edit);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((c + ">copy c.txt d.txt").c_str()));
  SendMessageA(edit, EM_SETSEL, 0x7FFF, 0x7FFF);
  Type(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return GetFileAttributesA((c + "\\d.txt").c_str()) != INVALID_FILE_ATTRIBUTES; }, 5000))
      << WindowText(edit);
  EXPECT_TRUE(PumpUntil([&] { return WindowText(edit) == c + ">"; }, 5000)) << WindowText(edit);

  // The pane's toggle takes the list's height and gives it back.
  HWND pane = GetParent(edit);
  ClickStripButton(pane, 55, 16);
  EXPECT_TRUE(PumpUntil([&] { return Height(box) == 0; }, 5000)) << Height(box);
  ClickStripButton(pane, 55, 16);
  EXPECT_TRUE(PumpUntil([&] { return Height(box) == full - 20; }, 5000)) << Height(box);
  ClickStripButton(FootStrip(list), 57);
  EXPECT_TRUE(PumpUntil([&] { return ChildOf(list, "Edit") == nullptr; }, 5000)) << "the button again removes it";
  EXPECT_TRUE(PumpUntil([&] { return Height(box) == full; }, 5000)) << Height(box);
  PostMessageA(list, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !IsWindow(list); }, 5000);
}

namespace {

// The entries of the newest menu built since mark whose entries hold the
// plain text; empty when none came.
Listing MenuHolding(size_t mark, const std::string& plain) {
  Listing found;
  PumpUntil(
      [&] {
        const std::vector<std::string> lines = DumpLines();
        for (size_t i = std::min(mark, lines.size()); i < lines.size(); ++i) {
          const size_t colon = lines[i].find(": ");
          if (colon == std::string::npos) continue;
          Listing l;
          const std::string rest = lines[i].substr(colon + 2);
          for (size_t at = 0;;) {
            const size_t bar = rest.find('|', at);
            l.entries.push_back(rest.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos) break;
            at = bar + 1;
          }
          if (l.Has(plain)) found = l;
        }
        return !found.entries.empty();
      },
      5000);
  return found;
}

// A right click on the entry of a list window's list box.
void RightClickEntry(HWND box, int index) {
  const int h = static_cast<int>(SendMessageA(box, LB_GETITEMHEIGHT, 0, 0));
  POINT p = {30, index * h + h / 2};
  ClientToScreen(box, &p);
  X("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.2 click 3");
}

}  // namespace

TEST_F(DirMenus, RenameFromAnEntrysMenuTakesABareNameOrAPathBelowTheDirectory) {
  const std::string d = g_rig->base + "\\ListD";
  CreateDirectoryA(d.c_str(), nullptr);
  // First in the list whether directories come first or all go by name.
  CreateDirectoryA((d + "\\a-sub").c_str(), nullptr);
  WriteText(d + "\\r.txt", "r");
  HWND list = OpenDirectoryList(d);
  ASSERT_NE(list, nullptr) << Titles();
  SetWindowPos(list, nullptr, 20, 20, 400, 360, SWP_NOZORDER | SWP_NOACTIVATE);
  HWND box = ListBoxOf(list);
  ASSERT_TRUE(PumpUntil([&] { return SendMessageA(box, LB_GETCOUNT, 0, 0) == 2; }, 5000));
  const std::string rename = Language(81);
  const struct {
    const char* to;
    const char* from;
    const char* arrives;
  } cases[] = {{"s.txt", "r.txt", "s.txt"}, {"a-sub\\x.txt", "s.txt", "a-sub\\x.txt"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SelectWithKeys(list, 1)) << Titles();
    const size_t mark = DumpLines().size();
    RightClickEntry(box, 1);
    const Listing menu = MenuHolding(mark, rename);
    const BYTE key = menu.KeyOf(rename);
    ASSERT_NE(key, 0) << menu.Text();
    Type(key);
    HWND dialog = nullptr;
    // Found as soon as it is made: its fields fill a moment later.
    ASSERT_TRUE(PumpUntil(
        [&] {
          return (dialog = ProgramDialogWith(IDC_COPY_MOVE_TO)) != nullptr && !TextOf(dialog, IDC_COPY_MOVE_FILES).empty();
        },
        10000))
        << Titles();
    EXPECT_EQ(Caption(dialog), rename);
    if (TextOf(dialog, IDC_COPY_MOVE_FILES) != c.from) {
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      FAIL() << "the dialog is for " << TextOf(dialog, IDC_COPY_MOVE_FILES) << ", not " << c.from;
    }
    SetDlgItemTextA(dialog, IDC_COPY_MOVE_TO, c.to);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil(
        [&] { return GetFileAttributesA((d + "\\" + c.arrives).c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000))
        << c.to;
    EXPECT_TRUE(PumpUntil(
        [&] { return GetFileAttributesA((d + "\\" + c.from).c_str()) == INVALID_FILE_ATTRIBUTES; }, 10000))
        << "renamed, not copied: " << c.to;
    CloseMenus();
  }
  PostMessageA(list, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !IsWindow(list); }, 5000);
}

TEST_F(DirMenus, ANewDirectoryFromAnEntrysMenuShowsInTheList) {
  const std::string e = g_rig->base + "\\ListE";
  CreateDirectoryA(e.c_str(), nullptr);
  WriteText(e + "\\e.txt", "e");
  HWND list = OpenDirectoryList(e);
  ASSERT_NE(list, nullptr) << Titles();
  SetWindowPos(list, nullptr, 20, 20, 400, 360, SWP_NOZORDER | SWP_NOACTIVATE);
  HWND box = ListBoxOf(list);
  ASSERT_TRUE(PumpUntil([&] { return SendMessageA(box, LB_GETCOUNT, 0, 0) == 1; }, 5000));
  ASSERT_TRUE(SelectWithKeys(list, 0)) << Titles();
  size_t mark = DumpLines().size();
  RightClickEntry(box, 0);
  const std::string submenu = Language(21) + ">";
  const Listing menu = MenuHolding(mark, submenu);
  ASSERT_NE(menu.KeyOf(submenu), 0) << menu.Text();
  mark = DumpLines().size();
  Type(menu.KeyOf(submenu));
  const std::string made = Language(85);
  const Listing inner = MenuHolding(mark, made);
  PumpUntil([] { return VisibleMenuCount() >= 2; }, 5000);
  PumpFor(200);
  ASSERT_NE(inner.KeyOf(made), 0) << inner.Text();
  Type(inner.KeyOf(made));
  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] { return (dialog = ProgramDialogWith(IDC_COPY_MOVE_FILES)) != nullptr && IsWindowVisible(dialog); }, 10000))
      << Titles();
  PumpFor(300);
  EXPECT_EQ(Caption(dialog), made);
  SetDlgItemTextA(dialog, IDC_COPY_MOVE_FILES, "Made");
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(PumpUntil(
      [&] {
        const DWORD a = GetFileAttributesA((e + "\\Made").c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
      },
      10000));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(box, LB_GETCOUNT, 0, 0) == 2; }, 10000)) << "the list shows it";
  CloseMenus();
  PostMessageA(list, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !IsWindow(list); }, 5000);
}

// ------------------------------------------------------------ the item sheets

namespace {

// Messages of the sheets' tab control: the page count, the label of a page
// into a buffer, a page selected by its index.
constexpr UINT kTabPageCount = WM_USER + 3, kTabSelectPage = WM_USER + 5, kTabGetLabel = WM_USER + 7;

// "; ..." then [Items] with ten records (a program, a submenu, a directory
// and an internal command among them), [Tools] and [End].
std::string ItemsMenu(const std::string& directory, const std::string& firstPosition = "") {
  const std::string program = BinDir() + "\\e2e_window.exe";
  std::string text = "; the entries the item sheets edit\r\n[Items]\r\n";
  text += "1Type=0\r\n1Label=First\r\n1Cmd=" + program + "\r\n" + firstPosition;
  text += "2Type=0\r\n2Label=Editor\r\n2Cmd=" + program + "\r\n2Params=/a\r\n";
  text += "3Type=1\r\n3Label=Tools\r\n3Cmd=ITEMS.MNU\r\n";
  text += "4Type=8\r\n4Label=Docs\r\n4Cmd=" + directory + "\r\n4FPattern=*.txt\r\n";
  text += "5Type=0\r\n5Label=Settings\r\n5Cmd=MNU_CONFIG\r\n5Params=x\r\n";
  for (int i = 6; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    text += n + "Type=0\r\n" + n + "Label=R" + n + "\r\n" + n + "Cmd=" + program + "\r\n";
  }
  return text + "[Tools]\r\n1Type=0\r\n1Label=Hammer\r\n1Cmd=" + program + "\r\n[End]\r\nz=1\r\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Opens section Items of ITEMS.MNU as a hierarchical list; its window, or
// null.
HWND OpenItemsList() {
  HWND made = OpenRecordAsList("^Type=1^Label=Items^Cmd=ITEMS.MNU^SubItemFlags=iDefaultPinForm=2;");
  if (made) SetWindowPos(made, nullptr, 20, 20, 300, 330, SWP_NOZORDER | SWP_NOACTIVATE);
  PumpFor(500);
  return made;
}

// The program's visible window of the class with the caption, or null.
HWND ProgramWindowTitled(const char* cls, const std::string& caption, HWND besides = nullptr) {
  for (HWND w : ProgramWindows(cls))
    if (w != besides && Caption(w) == caption) return w;
  return nullptr;
}

// The labels of a sheet's tabs, "A|B|...", read through a buffer in the
// sheet's process.
std::string RemoteTabLabels(HWND sheet) {
  HWND tab = GetDlgItem(sheet, 1666);
  DWORD pid = 0;
  GetWindowThreadProcessId(sheet, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!tab || !process) return "";
  void* buffer = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  std::string labels;
  const int pages = static_cast<int>(SendMessageA(tab, kTabPageCount, 0, 0));
  for (int i = 0; buffer && i < pages; ++i) {
    char text[256] = "";
    SIZE_T read = 0;
    SendMessageA(tab, kTabGetLabel, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    ReadProcessMemory(process, buffer, text, sizeof text - 1, &read);
    labels += (i ? "|" : "") + std::string(text);
  }
  if (buffer) VirtualFreeEx(process, buffer, 0, MEM_RELEASE);
  CloseHandle(process);
  return labels;
}

// The entries of the newest dump line of the list titled title ("" when
// there is none), without access-key marks, "|" between.
std::string NewestListing(const std::string& title) {
  const std::vector<std::string> lines = DumpLines();
  for (auto l = lines.rbegin(); l != lines.rend(); ++l) {
    if (l->compare(0, title.size() + 2, title + " [") != 0) continue;
    const size_t colon = l->find("]: ");
    if (colon == std::string::npos) return "";
    return Listing::Plain(l->substr(colon + 3));
  }
  return "";
}

// A window of the test that records the button presses reaching it.
std::vector<UINT> g_presses;
int g_moves = 0;
LRESULT CALLBACK PressRecorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) g_presses.push_back(msg);
  if (msg == WM_MOUSEMOVE) ++g_moves;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Whether the mouse moves over the window reach it (the window picker
// swallows every mouse event while it runs): the pointer is moved over it
// back and forth until the answer is the one wanted, for up to ten tries.
bool MovesReach(POINT at, bool wanted) {
  for (int i = 0; i < 10; ++i) {
    g_moves = 0;
    Xdotool(XdoAt(POINT{at.x + (i % 2 ? 4 : -4), at.y}) + XdoAt(at));
    PumpFor(100);
    if ((g_moves > 0) == wanted) return true;
  }
  return false;
}

}  // namespace

// F5 on an entry of a menu file shown as a list opens its sheet with the
// tabs of its kind; new values and OK change only that record's lines, in
// place, and the list shows the new label. Pictures of the four sheets go
// to the build tree.
TEST_F(DirMenus, F5OpensAnEntrysSheetAndOkChangesOnlyItsRecordInPlace) {
  const std::string menuFile = g_rig->cfg + "\\ITEMS.MNU";
  WriteText(menuFile, ItemsMenu(g_rig->files));
  struct Edit {
    int page;  // the tab that holds the field
    int field;
    const char* text;
  };
  const struct {
    const char* kind;
    int index;  // in the list: the record's number - 1
    const char* tabs;
    std::vector<Edit> edits;
    std::vector<std::string> changed;
    const char* listed;
  } cases[] = {
      {"program", 1, "Executable|Position|Icon|Hotkey", {{0, 3102, "Notepad"}, {0, 3104, "-n"}},
       {"2Label=Notepad", "2Params=-n"}, "Notepad"},
      {"submenu", 2, "SubMenu|Subitem flags|Position|Icon|Hotkey", {{0, 6102, "Kit"}}, {"3Label=Kit"}, "Kit>"},
      {"directory", 3, "Directory|Filter|Subitem flags|Position|Icon|Hotkey", {{0, 5102, "Papers"}, {1, 5104, "*.doc"}},
       {"4Label=Papers", "4FPattern=*.doc"}, "Papers>"},
      {"internal", 4, "Internals|Icon|Hotkey", {{0, 9002, "Options"}, {0, 9003, "y"}},
       {"5Label=Options", "5Params=y"}, "Options"},
  };
  HWND list = OpenItemsList();
  ASSERT_NE(list, nullptr) << Titles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string before = testsupport::ReadBytes(menuFile);
    ASSERT_TRUE(SelectWithKeys(list, c.index)) << Titles();
    Type(VK_F5);
    HWND sheet = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (sheet = ProgramWindowTitled("#32770", "Configuration Item")) != nullptr; },
                          10000))
        << Titles();
    PumpFor(500);
    EXPECT_EQ(RemoteTabLabels(sheet), c.tabs);
    HWND tab = GetDlgItem(sheet, 1666);
    for (const Edit& e : c.edits) {
      SendMessageA(tab, kTabSelectPage, static_cast<WPARAM>(e.page), 0);
      SetDlgItemTextA(sheet, e.field, e.text);
    }
    SendMessageA(tab, kTabSelectPage, 0, 0);
    // The picture of the sheet, active and painted.
    testsupport::ActivateAndWait(sheet);
    RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    g_rig->program.WaitIdle();
    PumpFor(300);
    testsupport::Screenshot(sheet, std::string("item-") + c.kind + ".png");
    PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(sheet) || !IsWindowVisible(sheet); }, 10000))
        << "the sheet closes; " << Titles();
    std::string shown;
    EXPECT_TRUE(PumpUntil(
        [&] {
          shown = NewestListing("Items");
          return shown.find(c.listed) != std::string::npos;
        },
        10000))
        << shown;
    const std::vector<std::string> was = Lines(before), now = Lines(testsupport::ReadBytes(menuFile));
    ASSERT_EQ(now.size(), was.size()) << testsupport::ReadBytes(menuFile);
    std::vector<std::string> differing;
    for (size_t i = 0; i < was.size(); ++i)
      if (was[i] != now[i]) differing.push_back(now[i]);
    EXPECT_EQ(differing, c.changed) << "only the record's changed lines, in place";
  }
  PostMessageA(list, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !IsWindow(list); }, 5000);
}

// The Position page's window picker (its button is hidden: the test sends
// its command) takes the minimized position from a left click, which the
// window under it never gets; a right click clears it; Esc keeps it. Each
// ends the picker; OK stores what it left.
TEST_F(DirMenus, TheWindowPickerTakesALeftClickClearsOnARightAndKeepsOnEsc) {
  const std::string menuFile = g_rig->cfg + "\\ITEMS.MNU";
  WriteText(menuFile, ItemsMenu(g_rig->files, "1WinPos=iNormX=10;iNormY=20;iMinX=5;iMinY=6;\r\n"));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PressRecorder;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "QLPickTarget";
  RegisterClassA(&wc);
  HWND target = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Target", WS_POPUP | WS_BORDER | WS_VISIBLE, 820, 600,
                                180, 140, nullptr, nullptr, wc.hInstance, nullptr);
  const POINT at = {900, 670};
  ASSERT_TRUE(PumpUntil([&] { return WindowFromPoint(at) == target; }, 5000));
  HWND list = OpenItemsList();
  ASSERT_NE(list, nullptr) << Titles();
  const struct {
    const char* how;
    std::string input;  // xdotool words that end the picker
    std::string winPos;  // record 1's line afterwards
  } cases[] = {
      {"Esc", "keydown Escape sleep 0.2 mousemove_relative 3 3 sleep 0.3 keyup Escape",
       "1WinPos=iNormX=10;iNormY=20;iMinX=5;iMinY=6;"},
      {"left click", XdoAt(at) + "click 1",
       "1WinPos=iNormX=10;iNormY=20;iMinX=" + std::to_string(at.x) + ";iMinY=" + std::to_string(at.y) + ";"},
      {"right click", XdoAt(at) + "click 3", "1WinPos=iNormX=10;iNormY=20;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string before = testsupport::ReadBytes(menuFile);
    ASSERT_TRUE(SelectWithKeys(list, 0)) << Titles();
    Type(VK_F5);
    HWND sheet = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (sheet = ProgramWindowTitled("#32770", "Configuration Item")) != nullptr; },
                          10000))
        << Titles();
    PumpFor(300);
    SendMessageA(GetDlgItem(sheet, 1666), kTabSelectPage, 1, 0);  // Position
    // The picker first says what to do (text 1033, no caption).
    PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(4012, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, 4012)));
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = ProgramWindowTitled("#32770", "", sheet)) != nullptr; }, 10000))
        << Titles();
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_EQ(std::string(text), Language(1033));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(box); }, 5000));
    // Picking: the mouse reaches no window.
    const bool picking = MovesReach(at, false);
    bool ended = false;
    if (picking) {
      g_presses.clear();
      Xdotool(c.input);
      ended = MovesReach(at, true);
    }
    if (!ended) {
      // Ended here, so that the program's mouse is its own again for the
      // tests after this one.
      Xdotool("keydown Escape sleep 0.2 mousemove_relative 3 3 sleep 0.3 keyup Escape");
      PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
      PumpUntil([&] { return !IsWindow(sheet) || !IsWindowVisible(sheet); }, 5000);
    }
    ASSERT_TRUE(picking) << "the picker swallows the mouse";
    ASSERT_TRUE(ended) << "the picker ended";
    PumpFor(300);
    EXPECT_TRUE(g_presses.empty()) << "the press that ended the picker reached no window";
    PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(sheet) || !IsWindowVisible(sheet); }, 10000))
        << "the sheet closes; " << Titles();
    // The record is written once the sheet has returned.
    std::vector<std::string> lines;
    PumpUntil(
        [&] {
          lines = Lines(testsupport::ReadBytes(menuFile));
          return lines.size() > 5 && lines[5] == c.winPos;
        },
        5000);
    g_rig->program.WaitIdle();
    lines = Lines(testsupport::ReadBytes(menuFile));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], c.winPos);
    if (std::string(c.how) == "Esc") {
      EXPECT_EQ(testsupport::ReadBytes(menuFile), before) << "nothing written";
    }
  }
  PostMessageA(list, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !IsWindow(list); }, 5000);
  DestroyWindow(target);
}

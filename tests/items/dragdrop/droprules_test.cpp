// The drop rules: one table of targets, dragged items, the effect so far,
// the keys and the system kind, and the effect each rule answers.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <functional>
#include <string>
#include <vector>
#include "DragDropTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/CallServer.h"
#include "base/MsgBox.h"
#include "commands/CommandItems.h"
#include "commands/ContextCommands.h"
#include "commands/ItemContextMenu.h"
#include "commands/MonitorItem.h"
#include "commands/TaskList.h"
#include "items/DropRules.h"
#include "items/INIItem.h"
#include "items/MoreItem.h"
#include "items/SimpleItems.h"
#include "shell/DirItems.h"
#include "shell/ShellFolders.h"
#include "shell/ShellItems.h"
#include "winmgr/Pager.h"

using namespace ddtest;

namespace {

constexpr DWORD kShift = DropKeyShift;
constexpr DWORD kCtrl = DropKeyCtrl;
// In the table below the plain numbers are the OLE effects: 1 copy, 2 move, 4 link and 0 none.
// This one is the answer of targets that use the items themselves, such as programs, the printer
// or the clipboard.
constexpr DWORD kInternal = DropInternal;

// Sets up one directory on C: and one on Z:, so that the directory rules can be asked about drags
// within a drive and across drives. The table changes global settings for its rows; they are saved
// before and put back after the test.
class DropRules : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureEnvironment();
    savedWin4_ = App.isWindows4;
    savedZip_ = Config.ShowZipAsDir;
    // Turned on for the rows with PACK.ZIP, which treat the archive as a directory with members.
    Config.ShowZipAsDir = 1;
    for (const char* f : {"TEXT.TXT", "TOOL.EXE"}) WriteFileText(c.File(f), "x");
    CreateDirectoryA(c.File("SUBDIR").c_str(), nullptr);
    // Lies inside SUBDIR, so it needs that directory first. It is the target for dropping a
    // directory into its own subdirectory.
    CreateDirectoryA(c.File("SUBDIR\\DEEP").c_str(), nullptr);
    // The directory things are dropped on: on C: beside them, not theirs.
    CreateDirectoryA(c.File("DEST").c_str(), nullptr);
    // All the files hold a single x, the archive and the programs too. The expected answers
    // therefore cannot depend on real archive or program contents.
    for (const char* f : {"NOTE.TXT", "PROG.EXE", "PACK.ZIP"}) WriteFileText(z.File(f), "x");
  }
  void TearDown() override {
    App.isWindows4 = savedWin4_;
    Config.ShowZipAsDir = savedZip_;
    // The test points this global at a pager among its own locals, which no longer exists here.
    Pager = nullptr;
  }
  Dir c{'C'};
  Dir z{'Z'};

private:
  int savedWin4_ = 1;
  int savedZip_ = 0;
};

// What is dragged.
enum class Drag {
  // A trailing C or Z names the drive the thing lies on. Against a target on C: the first is a
  // drag within one drive and the second a drag across drives, which changes the default from move
  // to copy. Tool is the program file on C: that the Program target also runs.
  FileC, FileZ, ProgramZ, Tool, DirC, Member, MenuEntry, Command, Submenu, Divider, Drives, TaskList, InternalSub,
  Shell, Task,
};

// What it is dragged onto.
enum class Target {
  // The four directory targets on C: differ in how they relate to the dragged things: DirC holds
  // none of them, OwnDirC holds TEXT.TXT and SUBDIR, SubDirC is SUBDIR itself and DeepDirC lies
  // inside it.
  Program, TextEntry, ProgramEntry, MemberEntry, MenuFile, DirC, OwnDirC, SubDirC, DeepDirC, Archive, Clipboard,
  Printer, Dustbin, VD, OtherCommand, Collection, SysShelf, TaskListMenu, ContextMenu, ContextCommand,
  ContextClipboard, ContextSubClipboard, NewItemClipboard, Monitor, MonitorClipboard, Empty, More, Window, ShellFs,
  ShellPrinters, ShellSendTo, ShellBin, ShellPlain, FolderFs, FolderBin, FolderPlain,
};

// The message boxes shown meanwhile (the desktop entry's stand-in says that
// desktops are not there yet when it is run).
int g_boxes = 0;
// Takes the place of the real message box while the table runs, so an entry that reports something
// does not stop the test waiting for a click.
int CountBox(HWND, const char*, const char*, UINT) {
  ++g_boxes;
  return IDOK;
}

// An item whose Cmd is set after it was made, as a menu file gives it.
template <class T>
GItem* WithCmd(T* item, const char* cmd) {
  // The rows using this show that the command decides and not the class: a CBItem as made takes
  // nothing, but with the clipboard command it consumes what is dropped.
  item->Cmd = cmd;
  return item;
}

}  // namespace

// Works through the table row by row: it sets the globals the row asks for, makes a fresh target
// and fresh dragged items, asks for the effect and compares it, then releases both. Only the
// window and the fake pager are shared between rows, so their state is what one row could pass on
// to the next.
TEST_F(DropRules, EachTargetAnswersByItsRule) {
  const std::string text = c.File("TEXT.TXT"), tool = c.File("TOOL.EXE"), subdir = c.File("SUBDIR");
  const std::string note = z.File("NOTE.TXT"), program = z.File("PROG.EXE"), pack = z.File("PACK.ZIP");
  // A member is written as the archive's path, a forward slash and the name. No such member has to
  // exist: the path alone makes the item.
  const std::string member = pack + "/A.TXT";

  // A real window, as window entries are made from a handle. It serves both as a dragged thing and
  // as a target, and must outlive every item made from it.
  HWND window = CreateWindowExA(0, "STATIC", "Drop rule window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
  // Control Panel: a shell object outside the file system that takes no drop.
  auto controlPanel = [] { return new GShellItem(nullptr, CSIDL_CONTROLS); };
  // Makes a new item on every call. The caller owns it and gives it up with the chain.
  auto dragged = [&](Drag d) -> GItem* {
    switch (d) {
      case Drag::FileC: return NewDirItem(text.c_str());
      case Drag::FileZ: return NewDirItem(note.c_str());
      case Drag::ProgramZ: return NewDirItem(program.c_str());
      case Drag::Tool: return NewDirItem(tool.c_str());
      case Drag::DirC: return NewSubDirItem(subdir.c_str());
      case Drag::Member: return NewDirItem(member.c_str());
      case Drag::MenuEntry: {
        GItem* it = new INIItem;
        it->Label = "entry";
        // The entry names an existing file only through its command. That is enough for a program,
        // which takes it, but a directory refuses it because the entry itself is no file.
        it->Cmd = text.c_str();
        return it;
      }
      case Drag::Command: return new InternalMNUExecItem("MNU_CONFIG");
      case Drag::Submenu: return new SubINIItem("Sub", "SUB.MNU");
      case Drag::Divider: return new HDivItem;
      case Drag::Drives: return new DrivesItem;
      case Drag::TaskList: {
        GItem* it = new InternalMNUSubItem("Windows", "MNU_TASKS", "", 0);
        // Assigned by hand, so that the item counts as a task list whatever its constructor gave
        // it.
        it->TypeCode = ItemTypeTaskListMenu;
        return it;
      }
      case Drag::InternalSub: return new InternalMNUSubItem("Lists", "MNU_LISTSUBMENUS", "", 0);
      case Drag::Shell: return controlPanel();
      case Drag::Task: return new TaskItem(window);
    }
    // Not reached by any enumerator, as each has its case above. A new enumerator needs one too,
    // or a null pointer ends up in the chain.
    return nullptr;
  };

  // A shell item listed in a special folder, its origin.
  auto inFolder = [&](int csidl) -> GItem* {
    GItem* folder = CreateShellFolderItem("", csidl);
    GItem* item = controlPanel();
    // The item is the same Control Panel entry each time, so the differing answers come from the
    // origin alone: print in the printers folder, link in Send To, move in the recycle bin.
    // Without an origin, as in ShellPlain, the same item takes nothing.
    item->SetOrigin(folder);
    folder->Release();
    return item;
  };
  // The counterpart for targets, again a new item on every call. The target is never part of the
  // chain, so the loop releases it separately.
  auto target = [&](Target t) -> GItem* {
    switch (t) {
      case Target::Program: {
        GItem* it = new INIItem;
        it->Cmd = tool.c_str();
        return it;
      }
      case Target::TextEntry: return NewDirItem(text.c_str());
      case Target::ProgramEntry: return NewDirItem(program.c_str());
      case Target::MemberEntry: return NewDirItem((pack + "/B.EXE").c_str());
      case Target::MenuFile: return new SubINIItem("Main", c.File("MAIN.MNU").c_str());
      case Target::DirC: return NewSubDirItem(c.File("DEST").c_str());
      // TEXT.TXT lies directly in this directory and NOTE.TXT does not. In the row that drags both
      // with Shift, NOTE.TXT comes first and could be moved, yet TEXT.TXT still turns the whole
      // answer into none.
      case Target::OwnDirC: return NewSubDirItem(c.path.c_str());
      case Target::SubDirC: return NewSubDirItem(subdir.c_str());
      case Target::DeepDirC: return NewSubDirItem((subdir + "\\DEEP").c_str());
      case Target::Archive: return NewSubDirItem(pack.c_str());
      // This and the next four are the same class and differ only in the command, which picks the
      // rule.
      case Target::Clipboard: return new InternalMNUExecItem("MNU_CLIPBOARD");
      case Target::Printer: return new InternalMNUExecItem("MNU_PRINTER");
      case Target::Dustbin: return new InternalMNUExecItem("MNU_DUSTBIN");
      case Target::VD: return new InternalMNUExecItem("MNU_VD");
      case Target::OtherCommand: return new InternalMNUExecItem("MNU_CONFIG");
      case Target::Collection: return new InternalMNUSubItem("Collection", "MNU_ITEMCOLLECTION", "", 0);
      case Target::SysShelf: return new InternalMNUSubItem("Shelf", "MNU_SYSSHELF", "", 0);
      case Target::TaskListMenu: {
        GItem* it = new InternalMNUSubItem("Windows", "MNU_TASKS", "", 0);
        it->TypeCode = ItemTypeTaskListMenu;
        return it;
      }
      // The context entries are made with null pointers. That will do here, because the loop only
      // asks them about a drop and releases them.
      case Target::ContextMenu: return new ItemContextSubMenu(nullptr, nullptr);
      case Target::ContextCommand: return new CBItem(nullptr, nullptr, CTX_EDITITEM);
      case Target::ContextClipboard: return WithCmd(new CBItem(nullptr, nullptr, CTX_EDITITEM), "MNU_CLIPBOARD");
      case Target::ContextSubClipboard: return WithCmd(new CBSubItem(nullptr, nullptr, CTX_EDITMENU), "MNU_CLIPBOARD");
      case Target::NewItemClipboard:
        return WithCmd(new HLCInsertNewTpyItem("New", nullptr, nullptr, nullptr), "MNU_CLIPBOARD");
      case Target::Monitor: return new GMonitorItem(GMonitorItem::Clock, 0, 0);
      case Target::MonitorClipboard: return WithCmd(new GMonitorItem(GMonitorItem::Clock, 0, 0), "MNU_CLIPBOARD");
      case Target::Empty: return new EmptyItem;
      case Target::More: return new MoreItem;
      case Target::Window: return new TaskItem(window);
      // Made from the path of TOOL.EXE, so it is expected to answer like a program's file entry.
      // The shell items further down have no file behind them and answer by their origin.
      case Target::ShellFs: return new GShellItem(tool.c_str());
      case Target::ShellPrinters: return inFolder(CSIDL_PRINTERS);
      case Target::ShellSendTo: return inFolder(CSIDL_SENDTO);
      case Target::ShellBin: return inFolder(CSIDL_BITBUCKET);
      case Target::ShellPlain: return controlPanel();
      // Has a real directory behind it, so it follows the directory rule: a file from Z: with
      // Shift gives 2. The two folders after it are not directories, and each has its own answer.
      case Target::FolderFs: return NewShellFolderItem(c.path.c_str());
      case Target::FolderBin: return CreateShellFolderItem("", CSIDL_BITBUCKET);
      case Target::FolderPlain: return CreateShellFolderItem("", CSIDL_DRIVES);
    }
    return nullptr;
  };

  struct Case {
    const char* what;
    Target target;
    // The order counts, since each item is asked with the answer of the one before. With Shift on
    // a menu file, a directory entry followed by a menu entry gives 4, while the reverse order
    // gives 0.
    std::vector<Drag> drag;
    // The answer given before the first item. 0 means that nothing has been asked yet, and then
    // the whole chain is asked in one call; any other value is handed to the target as if an
    // earlier item had produced it.
    DWORD soFar;
    DWORD keys;
    // Goes into App.isWindows4. It decides two things in the table: Ctrl with Shift links when it
    // is 1 and moves when it is 0, and a program file from another drive is linked or copied.
    int win4;
    DWORD expected;
    // Rows that leave this out run without a pager. Only the virtual desktop rows that expect to
    // be answered set it.
    bool pager = false;
  };
  // Rows with several dragged things test how answers combine. TEXT.TXT and NOTE.TXT onto DEST
  // would give 2 and 1, which disagree, so the result is 0; with Shift both give 2 and the move
  // stands.
  const Case cases[] = {
      // The program rule, the default of every item.
      {"a text file onto a program: the program takes it", Target::Program, {Drag::FileC}, 0, 0, 1, kInternal},
      {"a program's own file onto it: none", Target::Program, {Drag::Tool}, 0, 0, 1, 0},
      {"a menu entry naming a file onto a program", Target::Program, {Drag::MenuEntry}, 0, 0, 1, kInternal},
      {"an internal command item has no path: refused", Target::Program, {Drag::Command}, 0, 0, 1, 0},
      {"a file and then a command item together: refused", Target::Program, {Drag::FileC, Drag::Command}, 0, 0, 1, 0},
      {"after a copy answer a program still takes a file", Target::Program, {Drag::FileC}, 1, 0, 1, kInternal},
      {"after a move answer a program refuses", Target::Program, {Drag::FileC}, 2, 0, 1, 0},
      {"keys change nothing for a program", Target::Program, {Drag::FileZ}, 0, kShift | kCtrl, 1, kInternal},
      // The file rule of directory entries.
      {"a file entry that is no program takes nothing", Target::TextEntry, {Drag::FileZ}, 0, 0, 1, 0},
      {"a program file entry takes files", Target::ProgramEntry, {Drag::FileC}, 0, 0, 1, kInternal},
      {"an archive member entry takes nothing", Target::MemberEntry, {Drag::FileC}, 0, 0, 1, 0},
      // The directory rule.
      {"a file within one drive onto a directory: move", Target::DirC, {Drag::FileC}, 0, 0, 1, 2},
      {"within one drive with Ctrl: copy", Target::DirC, {Drag::FileC}, 0, kCtrl, 1, 1},
      {"onto another drive: copy", Target::DirC, {Drag::FileZ}, 0, 0, 1, 1},
      {"onto another drive with Shift: move", Target::DirC, {Drag::FileZ}, 0, kShift, 1, 2},
      {"Ctrl and Shift on Windows 4.x: link", Target::DirC, {Drag::FileZ}, 0, kShift | kCtrl, 1, 4},
      {"Ctrl and Shift before Windows 4.x: Shift moves", Target::DirC, {Drag::FileZ}, 0, kShift | kCtrl, 0, 2},
      {"a program file without keys on Windows 4.x: link", Target::DirC, {Drag::ProgramZ}, 0, 0, 1, 4},
      {"a program file before Windows 4.x: copied as a file", Target::DirC, {Drag::ProgramZ}, 0, 0, 0, 1},
      {"a directory within its drive: move", Target::DirC, {Drag::DirC}, 0, 0, 1, 2},
      // Nothing is dropped on itself.
      {"a file into the directory it lies in: none", Target::OwnDirC, {Drag::FileC}, 0, kCtrl, 1, 0},
      {"a directory into the one it lies in: none", Target::OwnDirC, {Drag::DirC}, 0, kShift, 1, 0},
      {"a directory onto itself: none", Target::SubDirC, {Drag::DirC}, 0, kCtrl, 1, 0},
      {"a directory into its own subdirectory: none", Target::DeepDirC, {Drag::DirC}, 0, kShift, 1, 0},
      {"a file among others into its own directory: none", Target::OwnDirC, {Drag::FileZ, Drag::FileC}, 0, kShift,
       1, 0},
      {"files of two drives: the answers disagree", Target::DirC, {Drag::FileC, Drag::FileZ}, 0, 0, 1, 0},
      {"files of two drives with Shift: both move", Target::DirC, {Drag::FileC, Drag::FileZ}, 0, kShift, 1, 2},
      {"a menu entry is no file of a directory", Target::DirC, {Drag::MenuEntry}, 0, 0, 1, 0},
      {"a shell item without a file-system object", Target::DirC, {Drag::Shell}, 0, 0, 1, 0},
      {"an archive member onto a directory: copy", Target::DirC, {Drag::Member}, 0, 0, 1, 1},
      {"an archive member with Shift: move", Target::DirC, {Drag::Member}, 0, kShift, 1, 2},
      {"an archive member into an archive: none", Target::Archive, {Drag::Member}, 0, 0, 1, 0},
      {"a file into an archive: copy", Target::Archive, {Drag::FileC}, 0, 0, 1, 1},
      {"a file into an archive with Shift: move", Target::Archive, {Drag::FileC}, 0, kShift, 1, 2},
      {"into an archive the effect so far is not looked at", Target::Archive, {Drag::FileC}, 4, 0, 1, 1},
      // The menu-file rule.
      {"a menu item onto a menu-file submenu: link", Target::MenuFile, {Drag::MenuEntry}, 0, 0, 1, 4},
      {"a menu item with Shift: move", Target::MenuFile, {Drag::MenuEntry}, 0, kShift, 1, 2},
      {"submenus, dividers, commands, drives, task lists: link", Target::MenuFile,
       {Drag::Submenu, Drag::Divider, Drag::Command, Drag::Drives, Drag::TaskList, Drag::InternalSub}, 0, 0, 1, 4},
      {"the same with Shift: move", Target::MenuFile,
       {Drag::Submenu, Drag::Divider, Drag::Command, Drag::Drives, Drag::TaskList, Drag::InternalSub}, 0, kShift, 1, 2},
      {"a directory entry: link, with Shift too", Target::MenuFile, {Drag::FileC}, 0, kShift, 1, 4},
      {"a menu item after a directory entry with Shift keeps the link", Target::MenuFile,
       {Drag::FileC, Drag::MenuEntry}, 0, kShift, 1, 4},
      {"a directory entry after a moved menu item: refused", Target::MenuFile, {Drag::MenuEntry, Drag::FileC}, 0,
       kShift, 1, 0},
      {"a shell item onto a menu-file submenu: none", Target::MenuFile, {Drag::Shell}, 0, 0, 1, 0},
      {"a window entry onto a menu-file submenu: none", Target::MenuFile, {Drag::Task}, 0, 0, 1, 0},
      // The internal commands.
      {"the clipboard consumes anything", Target::Clipboard, {Drag::Command}, 0, 0, 1, kInternal},
      {"the clipboard after a copy answer: none", Target::Clipboard, {Drag::Command}, 1, 0, 1, 0},
      {"the printer prints a file", Target::Printer, {Drag::FileC}, 0, 0, 1, kInternal},
      {"the printer takes no directory", Target::Printer, {Drag::DirC}, 0, 0, 1, 0},
      {"the printer takes nothing without a path", Target::Printer, {Drag::Command}, 0, 0, 1, 0},
      {"the dustbin consumes a menu entry", Target::Dustbin, {Drag::MenuEntry}, 0, 0, 1, kInternal},
      {"a virtual desktop without a pager: none", Target::VD, {Drag::FileC}, 0, 0, 1, 0},
      {"a virtual desktop takes a file and switches at once", Target::VD, {Drag::FileC}, 0, 0, 1, kInternal, true},
      {"a virtual desktop takes a window without switching", Target::VD, {Drag::Task}, 2, 0, 1, kInternal, true},
      {"any other command: none", Target::OtherCommand, {Drag::FileC}, 0, 0, 1, 0},
      // Collections.
      {"the item collection takes a copy", Target::Collection, {Drag::MenuEntry}, 0, 0, 1, 1},
      {"the item collection after a link answer: none", Target::Collection, {Drag::MenuEntry}, 4, 0, 1, 0},
      {"the system shelf takes a copy", Target::SysShelf, {Drag::FileC, Drag::Command}, 0, 0, 1, 1},
      {"the task list takes nothing", Target::TaskListMenu, {Drag::FileC}, 0, 0, 1, 0},
      {"the context menu takes nothing", Target::ContextMenu, {Drag::MenuEntry}, 0, 0, 1, 0},
      // Every class of command item answers by the command rule.
      {"a context command takes nothing", Target::ContextCommand, {Drag::FileC}, 0, 0, 1, 0},
      {"a context command as the clipboard", Target::ContextClipboard, {Drag::FileC}, 0, 0, 1, kInternal},
      {"a context submenu as the clipboard", Target::ContextSubClipboard, {Drag::FileC}, 0, 0, 1, kInternal},
      {"a new-item entry as the clipboard", Target::NewItemClipboard, {Drag::MenuEntry}, 0, 0, 1, kInternal},
      {"a monitor takes nothing", Target::Monitor, {Drag::FileC}, 0, 0, 1, 0},
      {"a monitor as the clipboard", Target::MonitorClipboard, {Drag::Command}, 0, 0, 1, kInternal},
      // Entries that take nothing.
      {"the empty-menu placeholder: none", Target::Empty, {Drag::FileC}, 0, 0, 1, 0},
      {"the overflow entry: none", Target::More, {Drag::MenuEntry}, 0, 0, 1, 0},
      // Windows and the shell namespace.
      {"a window entry: copy, whatever is dragged", Target::Window, {Drag::Command}, 0, 0, 1, 1},
      {"a file-system shell item is a file entry", Target::ShellFs, {Drag::FileC}, 0, 0, 1, kInternal},
      {"a shell item in the printers folder prints", Target::ShellPrinters, {Drag::FileC}, 0, 0, 1, kInternal},
      {"a shell item in Send To links", Target::ShellSendTo, {Drag::FileC}, 2, 0, 1, 4},
      {"a shell item in the recycle bin moves", Target::ShellBin, {Drag::FileC}, 0, 0, 1, 2},
      {"a shell item that is no drop target: none", Target::ShellPlain, {Drag::FileC}, 0, 0, 1, 0},
      {"a file-system shell folder is a directory", Target::FolderFs, {Drag::FileZ}, 0, kShift, 1, 2},
      {"the recycle bin folder moves", Target::FolderBin, {Drag::FileC}, 0, 0, 1, 2},
      {"a shell folder that is no file-system object (the computer): none", Target::FolderPlain, {Drag::FileC}, 0, 0,
       1, 0},
  };

  // The window rule reaches the companion program's activation first: none
  // is started here.
  SetHelperServerCommandLine("no-such-companion.exe");
  // Minimized beforehand, so that the checks after the loop can tell whether asking the window
  // entry restored it.
  ShowWindow(window, SW_MINIMIZE);
  SetMessageBoxAnswerer(CountBox);
  // Gives the desktop rows a pager to find. Its dirty mark is the trace by which the loop sees
  // that a desktop entry was run.
  DesktopPager fakePager;
  for (const Case& c : cases) {
    // Both globals are set before the items are made and asked, and in every row, so no row
    // inherits them from the one before.
    App.isWindows4 = c.win4;
    Pager = c.pager ? &fakePager : nullptr;
    GItem* t = target(c.target);
    std::vector<GItem*> items;
    for (Drag d : c.drag) items.push_back(dragged(d));
    GItem* chain = Chain(items);
    DWORD effect;
    // From 0 the chain function is tested as a whole. It has no parameter for an earlier answer,
    // so the other rows ask the target item by item.
    if (c.soFar == 0) {
      effect = QueryDropEffectForChain(t, chain, c.keys);
    } else {
      effect = c.soFar;
      // Each answer becomes the effect so far for the next item, and a 0 ends the loop, as one
      // refusal refuses the whole drag. The program row that starts with 2 asks once, gets 0 and
      // stops.
      for (GItem* it = chain; it && effect; it = it->Next) effect = t->QueryDropEffect(it, effect, c.keys);
    }
    EXPECT_EQ(effect, c.expected) << c.what;
    // Without a pager there is nothing to switch, so only rows that have one are checked. Dragging
    // a file is expected to run the desktop entry during the query, dragging a window is not.
    if (c.target == Target::VD && c.pager) {
      // A desktop entry that runs marks the pager's picture for repainting.
      EXPECT_EQ(fakePager.dirty, c.drag[0] == Drag::Task ? 0 : 1) << c.what << ": the desktop entry was run";
    }
    // The pager serves all rows. Without this reset the mark from the file row would still be
    // there in the window row after it, which expects 0.
    fakePager.dirty = 0;
    g_boxes = 0;
    // The chain and the target are released before the next row makes its own; window entries
    // among them are thus gone before the window is destroyed.
    DropChain(chain);
    t->Release();
  }
  // One row has the window entry as its target. Asking it about the drop must already bring the
  // window up, since nothing is ever dropped here.
  EXPECT_FALSE(IsIconic(window)) << "the window entry's window is restored";
  EXPECT_EQ(GetForegroundWindow(), window) << "and brought to the front";
  // The answerer and the companion's command line apply to the whole process, so they are cleared
  // before other tests run.
  SetMessageBoxAnswerer(nullptr);
  ResetHelperServerClient();
  SetHelperServerCommandLine(nullptr);
  // Comes last, as the two checks above still need the window.
  DestroyWindow(window);
}

// The generated menus of the live items: the command catalogue, the
// deskbar's joined content and the tray icons (their shell calls recorded
// through the notification-area seam).
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>
#include "CommandTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "commands/DeskbarMenus.h"
#include "commands/MonitorItem.h"
#include "commands/TrayIcons.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/MenuFileCache.h"
#include "items/SimpleItems.h"
#include "items/TriggerMenus.h"
#include "draw/GdiHandles.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/TrayNotify.h"

using namespace cmdtest;

namespace {

// A submenu item of a menu file's section, as a trigger holds it.
GItem* Section(const std::string& file, const char* section) { return new SubINIItem(section, file.c_str()); }

// ---------------------------------------------------------------- catalogue

class CommandList : public CommandFixture {
protected:
  // An ASSERT that fails leaves the test body at once, so the short-list switch is cleared here
  // and not only in the test that sets it. Otherwise later tests would open the short catalogue.
  void TearDown() override {
    SubmenuCommandsOnly = 0;
    CommandFixture::TearDown();
  }
  // The catalogue as a Type 1 record of a menu file opens it.
  GItem* Opened() {
    // The list is reached through a parsed record and not created directly, so the menu-file
    // reader is exercised too. The caller owns one reference to the returned list and ends it with
    // DropMenu.
    const std::string file = dir.File("CMDS.MNU");
    WriteRecords(file, "M", {{"1", "Commands", "MNU_LIST_ALLMNUCMDS"}});
    SubINIItem* menu = new SubINIItem("M", file.c_str());
    menu->Expand();
    GItem* list = menu->FirstChild;
    // The list is a child of the menu about to be dropped. This reference keeps it alive past
    // DropMenu, so that it can be expanded and returned without its parent.
    list->AddRef();
    DropMenu(menu);
    list->Expand();
    return list;
  }
};

// "C" command leaf, "S" submenu, "M<mode>" monitor.
std::string KindOf(GItem* item) {
  // A question mark after the letter means that the class fits but the TypeCode does not. A leaf
  // is tested by typeid and not by dynamic_cast, so a class derived from InternalMNUExecItem comes
  // out as a bare "?" and fails the comparison instead of passing as a plain command.
  if (auto* m = dynamic_cast<GMonitorItem*>(item)) return "M" + std::to_string(m->MonitorMode);
  if (dynamic_cast<InternalMNUSubItem*>(item)) return item->TypeCode == ItemTypeInternalMNUSubItem ? "S" : "S?";
  if (typeid(*item) == typeid(InternalMNUExecItem)) return item->TypeCode == ItemTypeInternalMNUExecItem ? "C" : "C?";
  return "?";
}

}  // namespace

// The table is walked in step with the sibling chain, so a missing, extra or swapped entry shows
// up at its position. A caption id of 0 marks a monitor row, which is checked for an empty Label
// and a non-empty live text instead of a language text.
TEST_F(CommandList, TheFullCatalogueInOrder) {
  struct Row {
    const char* kind;
    const char* cmd;
    UINT caption;
  } rows[] = {
      {"C", "MNU_HELP", IDL_CMD_HELP},          {"C", "MNU_INFO", IDL_SAMPLE_INFO},
      {"C", "MNU_HDIVIDER", IDL_CMD_DIVIDER},   {"C", "MNU_CONFIG", IDL_CMD_CONFIG},
      {"S", "MNU_TASKS", IDL_TASK_LIST},        {"C", "MNU_VSCREEN", IDL_CMD_PAGER},
      {"S", "MNU_VDS", IDL_CMD_DESKTOP_LIST},   {"C", "MNU_VD", IDL_CMD_DESKTOP},
      {"C", "MNU_RUN", IDL_CMD_RUN},            {"C", "MNU_END", IDL_SAMPLE_EXIT},
      {"C", "MNU_REBOOT", IDL_CMD_REBOOT},      {"M1", "MNU_MONITOR", 0},
      {"M2", "MNU_MONITOR", 0},                 {"M3", "MNU_MONITOR", 0},
      {"M5", "MNU_MONITOR", 0},                 {"M4", "MNU_MONITOR", 0},
      {"S", "MNU_SHELLFOLDER", IDL_CMD_SHELL_FOLDER}, {"S", "MNU_LISTSUBMENUS", IDL_CMD_MENU_LIST},
      {"C", "MNU_MBATCH", IDL_CMD_MENU_BATCH},  {"C", "MNU_SETENV", IDL_CMD_SETENV},
      {"C", "MNU_CALLDLL", IDL_CMD_CALLDLL},    {"S", "MNU_CLIPBOARD", IDL_CLIPBOARD},
  };
  GItem* list = Opened();
  GItem* e = list->FirstChild;
  int n = 0;
  for (const Row& r : rows) {
    ++n;
    ASSERT_NE(e, nullptr) << "entry " << n;
    EXPECT_EQ(KindOf(e), r.kind) << "entry " << n;
    EXPECT_STREQ(e->Cmd.c_str(), r.cmd) << "entry " << n;
    EXPECT_EQ(e->Container, list) << "entry " << n;
    EXPECT_EQ(e->Origin, list) << "entry " << n;
    EXPECT_EQ(e->Level, list->Level + 1) << "entry " << n;
    if (r.caption) {
      EXPECT_EQ(std::string(e->Label.c_str()), Language(r.caption)) << "entry " << n;
      // The language text itself must exist. With a missing string both sides of the comparison
      // above would be empty and would agree.
      EXPECT_NE(Language(r.caption), "") << "entry " << n;
      EXPECT_TRUE(e->Params.IsEmpty()) << "entry " << n;
    } else {
      EXPECT_TRUE(e->Label.IsEmpty()) << "entry " << n << ": a monitor has no caption of its own";
      EXPECT_NE(std::string(e->GetLabel(nullptr)), "") << "entry " << n << ": its live value";
    }
    e = e->Next;
  }
  // After the last row the chain has to end, so an entry appended behind the clipboard submenu
  // fails here.
  EXPECT_EQ(e, nullptr) << "22 entries";
  // Fifteen steps from the first child lead to entry 16, the M4 row. It follows M5 because the
  // monitors stand in the order 1, 2, 3, 5, 4.
  GItem* disk = list->FirstChild;
  for (int i = 1; i < 16; ++i) disk = disk->Next;
  EXPECT_STREQ(disk->Params.c_str(), "DFC") << "the disk entry watches drive C";
  // Seven steps from the first child lead to entry 8, MNU_VD.
  GItem* vd = list->FirstChild;
  for (int i = 1; i < 8; ++i) vd = vd->Next;
  EXPECT_TRUE(vd->DesktopDependent) << "the desktop entry has the desktop flags of every command item";
  DropMenu(list);
}

TEST_F(CommandList, TheShortListAndMissingCaptions) {
  // The switch must be set before the list is expanded, because the entries are made then. It does
  // more than drop the leaves: of the five submenus in the full catalogue only the task and
  // desktop lists stay.
  SubmenuCommandsOnly = 1;
  GItem* list = Opened();
  std::string got;
  for (GItem* e = list->FirstChild; e; e = e->Next) got += KindOf(e) + ":" + e->Cmd.c_str() + " ";
  EXPECT_EQ(got, "S:MNU_TASKS S:MNU_VDS ");
  DropMenu(list);
  SubmenuCommandsOnly = 0;
  // A language library without these texts: empty captions, the commands intact.
  HMODULE language = App.hResourceLibrary;
  // Another module stands in for the language library, loaded as data so that none of its code
  // runs. It is in place only while the entries are built, and the real library is back before
  // they are checked.
  App.hResourceLibrary = LoadLibraryExA("qlthreeicons.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(App.hResourceLibrary, nullptr);
  GItem* bare = CreateInternalSubItem("MNU_LIST_ALLMNUCMDS", nullptr, "Commands");
  bare->Expand();
  FreeLibrary(App.hResourceLibrary);
  App.hResourceLibrary = language;
  int count = 0;
  for (GItem* e = bare->FirstChild; e; e = e->Next, ++count) {
    // Entries with an image of their own are left out of the caption check. They still count
    // towards the 22, since continue runs the loop's step and so the ++count in it.
    if (e->OwnImage) continue;
    EXPECT_TRUE(e->Label.IsEmpty()) << e->Cmd.c_str();
    EXPECT_FALSE(e->Cmd.IsEmpty());
  }
  EXPECT_EQ(count, 22);
  DropMenu(bare);
}

// ---------------------------------------------------------------- deskbar

namespace {

// Runs each test with three blank deskbar triggers in the global Config. The values found there
// are set aside by SetUp and put back by TearDown, and the menu file written here supplies the
// sections the tests hang into the triggers.
class Deskbar : public CommandFixture {
public:
  void SetUp() override {
    CommandFixture::SetUp();
    file = dir.File("BAR.MNU");
    WriteBytes(file,
               "[L]\r\n1Type=0\r\n1Label=l1\r\n1Cmd=notepad.exe\r\n2Type=0\r\n2Label=-\r\n2Cmd=MNU_HDIVIDER\r\n"
               "3Type=1\r\n3Label=Sub\r\n3Cmd=BAR.MNU\r\n"
               "[Sub]\r\n1Type=0\r\n1Label=s1\r\n1Cmd=x.exe\r\n"
               "[C]\r\n1Type=0\r\n1Label=c1\r\n1Cmd=notepad.exe\r\n"
               "[R]\r\n1Type=0\r\n1Label=r1\r\n1Cmd=notepad.exe\r\n2Type=0\r\n2Label=r2\r\n2Cmd=x.exe\r\n"
               "[Empty]\r\n");
    // The comma keeps both steps in the loop body and in this order: the trigger is copied first
    // and blanked after. The copies lie in the order of Triggers(), which TearDown relies on when
    // it restores by index.
    for (TriggerMenu* t : Triggers()) saved.push_back(*t), *t = TriggerMenu();
  }
  void TearDown() override {
    for (size_t i = 0; i < Triggers().size(); ++i) {
      // Only an item the test itself left in the slot is released, for example after an ASSERT
      // that skipped the test's own cleanup. The saved item is not touched, just written back.
      if (Triggers()[i]->Item) Triggers()[i]->Item->Release();
      *Triggers()[i] = saved[i];
    }
    CommandFixture::TearDown();
  }
  static std::vector<TriggerMenu*> Triggers() {
    return {&Config.DeskbarLeftTrigger, &Config.DeskbarCenterTrigger, &Config.DeskbarRightTrigger};
  }
  // The trigger takes over the caller's reference to the item. An item already in the slot is not
  // released, so the slot has to be blank when this is called.
  void Set(TriggerMenu& t, GItem* item, int off = 0) {
    t.Item = item;
    t.Deaktivated = off;
  }
  // label:side:flags for each direct child. Side: the origin's (the
  // submenu's own for an inline head); flags H inline head, I inline, T text
  // shown, -T no text.
  std::string Dump(GItem* bar) {
    // Yields one word for each child. For the right menu alone that is ":bar: R:1:HI-T r1:1: r2:1:
    // ": a divider of the bar itself, the inline head R with its own side 1 and its text hidden,
    // then two entries that take side 1 from their origin R.
    std::string s;
    for (GItem* c = bar->FirstChild; c; c = c->Next) {
      // A head that has flags carries its side itself. Everything else is judged by the submenu it
      // came from, which is still its Origin after the inline expansion made the bar its
      // Container.
      GItem* from = c->IsHeadEntry && c->SubItemFlags ? c : c->Origin;
      std::string side = from && from->SubItemFlags ? std::to_string(from->SubItemFlags->iPanelAlign) : "n";
      // This comes after the number is read, because the bar has flags of its own and its dividers
      // would otherwise look like entries of a centred or side menu.
      if (from == bar) side = "bar";
      std::string flags;
      if (c->IsHeadEntry) flags += "H";
      if (c->SubItemFlags && c->SubItemFlags->bExpInline) flags += "I";
      if (c->SubItemFlags && c->SubItemFlags->bShowWithText == 0) flags += "-T";
      s += std::string(c->Label.c_str()) + ":" + side + ":" + flags + " ";
    }
    return s;
  }
  std::string file;
  std::vector<TriggerMenu> saved;
};

}  // namespace

TEST_F(Deskbar, TheThreeMenusJoined) {
  const std::string empty = Language(IDL_EMPTY_MENU);
  struct Case {
    const char* what;
    std::function<void(Deskbar*)> setUp;
    std::string dump;
  } cases[] = {
      {"all off", [](Deskbar* d) {
         // Every trigger has an item here, yet the result must equal that of the next row, where
         // none has: the Deaktivated mark alone keeps a menu out of the bar.
         d->Set(Config.DeskbarLeftTrigger, Section(d->file, "L"), 1);
         d->Set(Config.DeskbarCenterTrigger, Section(d->file, "C"), 1);
         d->Set(Config.DeskbarRightTrigger, Section(d->file, "R"), 1);
       }, empty + ":bar: "},
      {"all empty", [](Deskbar*) {}, empty + ":bar: "},
      {"only the right menu", [](Deskbar* d) { d->Set(Config.DeskbarRightTrigger, Section(d->file, "R")); },
       ":bar: R:1:HI-T r1:1: r2:1: "},
      {"an empty centred menu", [](Deskbar* d) { d->Set(Config.DeskbarCenterTrigger, Section(d->file, "Empty")); },
       "Empty:0:HI " + empty + ":0:H "},
      {"all three", [](Deskbar* d) {
         // In the expected text the unlabelled entry with side -1 after Sub is the divider that
         // closes the left menu, and its origin is L. The one before R has the bar as its origin.
         // The unlabelled entry between l1 and Sub is record 2 of section L, whose "-" label is
         // not kept.
         d->Set(Config.DeskbarLeftTrigger, Section(d->file, "L"));
         // A value to recognise later: the check after the expansion finds the same 32 on the bar,
         // which shows that the left menu's settings were taken over.
         Config.DeskbarLeftTrigger.Item->SubItemFlags->iIconSize = 32;
         d->Set(Config.DeskbarCenterTrigger, Section(d->file, "C"));
         d->Set(Config.DeskbarRightTrigger, Section(d->file, "R"));
       }, "L:-1:HI l1:-1: :-1: Sub:-1: :-1: C:0:HI c1:0: :bar: R:1:HI-T r1:1: r2:1: "},
      {"a leaf trigger takes no part", [](Deskbar* d) {
         // An INIItem is a plain entry with nothing to expand. The dump must then look as if the
         // left trigger were blank, with no divider in front of C.
         INIItem* leaf = new INIItem;
         leaf->Label = "Leaf";
         leaf->Cmd = "notepad.exe";
         d->Set(Config.DeskbarLeftTrigger, leaf);
         d->Set(Config.DeskbarCenterTrigger, Section(d->file, "C"));
       }, "C:0:HI c1:0: "},
  };
  for (const Case& c : cases) {
    c.setUp(this);
    GItem* bar = CreateInternalSubItem("QLU_QLTASKBAR", nullptr, "Bar");
    bar->Expand();
    EXPECT_EQ(Dump(bar), c.dump) << c.what;
    // The building mark must be down again after every expansion, also when no trigger contributed
    // anything.
    EXPECT_EQ(BuildingBarMenus, 0) << c.what;
    for (GItem* e = bar->FirstChild; e; e = e->Next) {
      EXPECT_EQ(e->Container, bar) << c.what << ": " << e->Label.c_str();
      if (e->TypeCode == ItemTypeHDivItem) {
        EXPECT_TRUE(e->Label.IsEmpty()) << c.what;
      }
    }
    if (std::string(c.what) == "all three") {
      EXPECT_EQ(bar->SubItemFlags->iIconSize, 32) << "the bar takes the left menu's presentation";
      // Sub is looked up by label, since its place depends on the head and the divider in front of
      // it. Its own iPanelAlign is checked because the dump shows only the side of its origin.
      GItem* sub = bar->FirstChild;
      while (sub && std::string(sub->Label.c_str()) != "Sub") sub = sub->Next;
      ASSERT_NE(sub, nullptr);
      EXPECT_EQ(sub->SubItemFlags->iPanelAlign, -1) << "a submenu of the left menu is marked left itself";
    }
    DropMenu(bar);
    // The triggers are emptied before the next row, since Set writes over a slot without releasing
    // what it holds.
    for (TriggerMenu* t : Triggers()) {
      if (t->Item) t->Item->Release();
      *t = TriggerMenu();
    }
  }
}

// Checks the step that the joined bar builds on. MakeInlineSubmenu moves the children of a submenu
// up behind it in the parent's chain, turns the submenu into a head entry and returns the last
// entry moved, so a caller can go on appending there.
TEST_F(Deskbar, InlineLayout) {
  GItem* sub = Section(file, "R");
  sub->Expand();
  GItem* menu = CreateInternalSubItem("MNU_SAMPLEITEMLIST", nullptr, "Menu");
  // This reference belongs to the test and is given back by the Release near the end. The test
  // goes on reading sub while the menu also holds it.
  sub->AddRef();
  AppendMenuItem(menu, menu, sub);
  GItem* last = MakeInlineSubmenu(sub);
  EXPECT_STREQ(last->Label.c_str(), "r2");
  EXPECT_EQ(sub->FirstChild, nullptr);
  EXPECT_TRUE(sub->IsHeadEntry);
  EXPECT_EQ(sub->SubItemFlags->bExpInline, 1u);
  EXPECT_EQ(Labels(menu->FirstChild), "R|r1|r2");
  for (GItem* c = sub->Next; c; c = c->Next) EXPECT_EQ(c->Container, menu);
  GItem* lone = Section(file, "Empty");
  // This submenu is deliberately not expanded. Expanding an empty section would add the
  // placeholder, and there would then be a child to move.
  EXPECT_EQ(MakeInlineSubmenu(lone), lone) << "no children: nothing changes";
  EXPECT_FALSE(lone->IsHeadEntry);
  lone->Release();
  sub->Release();
  DropMenu(menu);
}

namespace {
// A command submenu once opened: each entry's label as the language text id
// it is ("#126"), the divider "-", a submenu followed by ">" and its own
// entries in brackets; a checked entry "*".
std::string TaskMenuDump(GItem* sub) {
  // Expands the given submenu as a side effect, which the test below relies on when it walks the
  // children of the same menu afterwards.
  sub->Expand();
  std::string s;
  for (GItem* c = sub->FirstChild; c; c = c->Next) {
    if (!s.empty()) s += " ";
    std::string label = c->Label.c_str();
    // Labels are turned back into text ids so that the expected string does not depend on the
    // language in use. A label that matches none of these ids stays as it is.
    for (UINT id : {2u, 126u, 127u, 128u, 129u, 130u, 131u, 132u})
      if (label == Language(id)) label = "#" + std::to_string(id);
    s += c->TypeCode == ItemTypeHDivItem ? std::string("-") : label;
    if (c->State & ItemStateChecked) s += "*";
    if (c->HasSubmenu || c->SubItemFlags) {
      // The nested level is opened on a detached clone, so the entry in the menu under test stays
      // unopened and the copy can be dropped on its own. The recursion ends at entries with
      // neither a submenu nor flags.
      GItem* copy = c->Clone();
      copy->DropLinks();
      s += ">(" + TaskMenuDump(copy) + ")";
      DropMenu(copy);
    }
  }
  return s;
}
}  // namespace

// The deskbar's menu of window commands: cascade, tile, the all-windows
// submenu (minimize, close), arrange icons, and the deskbar's settings
// submenu, which takes no icons, no window and no head.
TEST_F(Deskbar, TheTaskMenusListTheWindowCommands) {
  GItem* menu = CreateInternalSubItem("MNU_QLTASKSSYSMENU", nullptr, "Tasks");
  const std::string dump = TaskMenuDump(menu);
  // Only the part before the settings submenu is compared, because the contents of that submenu
  // are not at issue here. The cut falls in front of " #2>", so the expected text ends with the
  // divider. The next check makes sure that the cut point was really found.
  EXPECT_EQ(dump.substr(0, dump.find(" #2>")), "#126 #127 #128 #129>(#131 #132) - #130 -");
  EXPECT_NE(dump.find(" #2>("), std::string::npos) << dump;
  std::vector<std::string> commands;
  GItem* properties = nullptr;
  for (GItem* c = menu->FirstChild; c; c = c->Next) {
    commands.push_back(c->Cmd.c_str());
    if (c->Cmd == "MNU_QLTASKPROPSUB") properties = c;
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"MNU_TASKS_CASCADE", "MNU_TASKS_TILE_H", "MNU_TASKS_TILE_V",
                                                "MNU_QLTASKSSYSMENUDOWITHALL", "MNU_HDIVIDER", "MNU_TASKS_ARRANGEICONS",
                                                "MNU_HDIVIDER", "MNU_QLTASKPROPSUB"}));
  ASSERT_NE(properties, nullptr);
  ASSERT_NE(properties->SubItemFlags, nullptr);
  EXPECT_EQ(properties->SubItemFlags->bShowWithIcons, 0);
  EXPECT_EQ(properties->SubItemFlags->bNoPin, 1);
  EXPECT_EQ(properties->SubItemFlags->bWithoutHead, 1);
  DropMenu(menu);
}

// ---------------------------------------------------------------- tray

namespace {

// A copy of what one notification call carried, taken because the caller's structure need not
// outlive the call. The handle is kept as a bare value: by the time a test reads it, the icon
// behind it is meant to be destroyed.
struct Call {
  DWORD message;
  UINT id;
  bool icon;
  std::string tip;
  UINT cbSize, flags, callback;
  HWND window;
  HICON handle;
};
std::vector<Call> Calls;
std::map<UINT, std::string> IconBits;  // the bits of the last icon of each id

// Takes the place of the shell's notification call, so no real icon appears. The pixels have to be
// read here, while the icon still exists. Two icons are later told apart by these bits and not by
// their handles.
BOOL Recorder(DWORD message, NOTIFYICONDATAA* d) {
  Calls.push_back({message, d->uID, d->hIcon != nullptr, d->szTip, d->cbSize, d->uFlags, d->uCallbackMessage,
                   d->hWnd, d->hIcon});
  ICONINFO info = {};
  if (d->hIcon && GetIconInfo(d->hIcon, &info)) {
    // Room for 32 by 32 pixels of 4 bytes, 4096 in all. GetBitmapBits writes no more than that,
    // and bytes it does not fill stay zero.
    std::string bits(32 * 32 * 4, '\0');
    if (info.hbmColor) GetBitmapBits(info.hbmColor, static_cast<LONG>(bits.size()), &bits[0]);
    IconBits[d->uID] = bits;
    // GetIconInfo hands out new bitmaps that the caller must delete. Without this every recorded
    // call would leave two GDI objects behind.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  // Reports success, as the shell does for an accepted icon.
  return TRUE;
}

class TrayTest : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    Calls.clear();
    IconBits.clear();
    SetTrayNotifier(Recorder);
    savedTrigger = Config.TaskbarTrigger;
    Config.TaskbarTrigger = TriggerMenu();
    savedListView = App.hDesktopListView;
    savedMessageWindow = App.hMessageWindow;
    // A made-up value is enough, since the recorder only notes the window and the tests compare it
    // with this one.
    App.hMessageWindow = reinterpret_cast<HWND>(0x1234);
    // A shell with a notification area: the desktop's list view "was found".
    App.hDesktopListView = GetDesktopWindow();
    file = dir.File("TRAY.MNU");
    // Section T covers the kinds of entry the tests need: an inline submenu, a command whose
    // effect can be observed because it sets the variable QLTRAYTEST, a divider and an ordinary
    // submenu. The Cmd of a submenu names this same file, and its Label names the section.
    WriteBytes(file,
               "[T]\r\n1Type=1\r\n1Label=Inl\r\n1Cmd=TRAY.MNU\r\n1SubItemFlags=bExpInline=1;\r\n"
               "2Type=0\r\n2Label=Env\r\n2Cmd=MNU_SETENV\r\n2Params=QLTRAYTEST=ran\r\n"
               "3Type=0\r\n3Label=-\r\n3Cmd=MNU_HDIVIDER\r\n"
               "4Type=1\r\n4Label=Sub\r\n4Cmd=TRAY.MNU\r\n"
               "[Inl]\r\n1Type=0\r\n1Label=A\r\n1Cmd=notepad.exe\r\n"
               "[Sub]\r\n1Type=0\r\n1Label=s\r\n1Cmd=notepad.exe\r\n"
               "[Clock]\r\n1Type=0\r\n1Label=Time\r\n1Cmd=MNU_MONITOR\r\n1Params=CLOCK\r\n"
               "[Empty]\r\n");
  }
  void TearDown() override {
    // The icons go first, while the recorder is still installed. After SetTrayNotifier(nullptr)
    // the delete calls would no longer reach it.
    Tray.Remove();
    Tray.popupOpener = nullptr;
    Tray.taskbarFinder = nullptr;
    if (Config.TaskbarTrigger.Item) Config.TaskbarTrigger.Item->Release();
    Config.TaskbarTrigger = savedTrigger;
    App.hDesktopListView = savedListView;
    App.hMessageWindow = savedMessageWindow;
    SetTrayNotifier(nullptr);
    SetMonitorSources(nullptr);
    CommandFixture::TearDown();
  }
  // Replaces the trigger's item and releases the one before, so a test may call this repeatedly. A
  // null section leaves a trigger without an item.
  void Use(const char* section, int off = 0) {
    if (Config.TaskbarTrigger.Item) Config.TaskbarTrigger.Item->Release();
    Config.TaskbarTrigger.Item = section ? Section(file, section) : nullptr;
    Config.TaskbarTrigger.Deaktivated = off;
  }
  std::string Added() {
    // Keeps the order of the calls, so the text checks the numbering and the sequence together.
    std::string s;
    for (const Call& c : Calls)
      if (c.message == NIM_ADD) s += std::to_string(c.id) + "=" + c.tip + " ";
    return s;
  }
  std::string Deleted() {
    std::string s;
    for (const Call& c : Calls)
      if (c.message == NIM_DELETE) s += std::to_string(c.id) + " ";
    return s;
  }
  std::string file;
  TriggerMenu savedTrigger;
  HWND savedListView = nullptr, savedMessageWindow = nullptr;
};

}  // namespace

TEST_F(TrayTest, OneIconPerEntryNumberedWithoutInlineHeads) {
  // The section becomes seven children: divider, head Inl, A, divider, Env, divider, Sub. The head
  // gets no icon and no number, so six icons are added with the ids 0 to 5, and A has id 1
  // although it is the third child.
  Use("T");
  Tray.Install();
  ASSERT_TRUE(Tray.installed);
  // The inline submenu shows as divider, head, entry, divider.
  EXPECT_EQ(Added(), "0=| 1=A 2=| 3=Env 4=| 5=Sub ");
  for (const Call& c : Calls) {
    EXPECT_EQ(c.cbSize, static_cast<UINT>(NOTIFYICONDATAA_V1_SIZE));
    EXPECT_EQ(c.flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(c.callback, static_cast<UINT>(WM_USER + 46));
    EXPECT_EQ(c.window, App.hMessageWindow);
    EXPECT_TRUE(c.icon) << c.id;
    ICONINFO info;
    // GetIconInfo fails on a handle that is no longer an icon. The recorder saw the same handle
    // alive, so it was destroyed between the call and this check.
    EXPECT_FALSE(GetIconInfo(c.handle, &info)) << c.id << ": the icon was destroyed after the call";
  }
  EXPECT_EQ(Tray.menu->SubItemFlags->bShowWithText, 0);
  EXPECT_EQ(Tray.menu->SubItemFlags->bShowWithIcons, 1);
  Calls.clear();
  Tray.Remove();
  // Removal counts children and not icons: seven deletes, 0 to 6, for six icons. The last one
  // names an id that was never added.
  EXPECT_EQ(Deleted(), "0 1 2 3 4 5 6 ") << "every child, the inline head included";
  EXPECT_EQ(Tray.menu, nullptr);
  EXPECT_FALSE(Tray.installed);
}

TEST_F(TrayTest, NothingShownWithoutShellTriggerOrEntries) {
  struct Case {
    const char* what;
    const char* section;
    int off;
    bool shell;
    bool menuKept;
  } cases[] = {
      {"Deaktivated", "T", 1, true, false},
      {"no trigger item", nullptr, 0, true, false},
      {"no notification area", "T", 0, false, false},
  };
  for (const Case& c : cases) {
    Calls.clear();
    Use(c.section, c.off);
    App.hDesktopListView = c.shell ? GetDesktopWindow() : nullptr;
    // A desktop's taskbar may run here: the shell of the row has none.
    Tray.taskbarFinder = c.shell ? nullptr : +[]() -> HWND { return nullptr; };
    Tray.Install();
    EXPECT_TRUE(Calls.empty()) << c.what;
    EXPECT_FALSE(Tray.installed) << c.what;
    // All three rows expect no menu, because Install gives up before it keeps a copy. The leaf
    // trigger at the end of this test is the case where a copy does stay.
    EXPECT_EQ(Tray.menu != nullptr, c.menuKept) << c.what;
    Tray.Remove();
  }
  Tray.taskbarFinder = nullptr;
  // An empty section: the store's placeholder is its one entry.
  Calls.clear();
  Use("Empty");
  Tray.Install();
  EXPECT_EQ(Added(), "0=" + Language(IDL_EMPTY_MENU) + " ");
  Tray.Remove();
  // A trigger that is no submenu: no icon; its copy waits for Remove.
  App.hDesktopListView = GetDesktopWindow();
  // The slot is filled by hand because Use can only build a section. The old item therefore has to
  // be released here.
  if (Config.TaskbarTrigger.Item) Config.TaskbarTrigger.Item->Release();
  INIItem* leaf = new INIItem;
  leaf->Label = "Leaf";
  Config.TaskbarTrigger.Item = leaf;
  Calls.clear();
  Tray.Install();
  EXPECT_TRUE(Calls.empty());
  EXPECT_NE(Tray.menu, nullptr);
  // The building mark must also be lowered when Install ends early without adding an icon.
  EXPECT_EQ(BuildingBarMenus, 0);
  Tray.Remove();
  EXPECT_EQ(Tray.menu, nullptr);
}

TEST_F(TrayTest, ClicksRunPlainEntriesAndOpenSubmenus) {
  Use("T");
  Tray.Install();
  struct Opened {
    std::string label;
    POINT at;
    UINT alignment;
  };
  // Static, so that the lambda below can reach it without a capture. It outlives the test for the
  // same reason and is cleared before use.
  static std::vector<Opened> opened;
  opened.clear();
  Tray.popupOpener = [](GItem* item, POINT at, UINT alignment) {
    opened.push_back({item->Label.c_str(), at, alignment});
  };
  SetEnvironmentVariableA("QLTRAYTEST", nullptr);
  // The Env entry sets the variable to "ran", so its presence proves that the command was
  // executed. GetEnvironmentVariableA returns 0 while it does not exist and 3 afterwards.
  auto ran = [] {
    char value[16] = "";
    return GetEnvironmentVariableA("QLTRAYTEST", value, sizeof value) > 0;
  };
  // Press on one icon, release on another: nothing runs.
  Tray.OnNotify(WM_LBUTTONDOWN, 3);
  // A press only notes the id. The command runs on the release, and only if that carries the same
  // id, so moving off an icon cancels the click.
  EXPECT_EQ(Tray.pressedId, 3);
  Tray.OnNotify(WM_LBUTTONUP, 1);
  EXPECT_FALSE(ran());
  Tray.OnNotify(WM_LBUTTONDOWN, 1);
  Tray.OnNotify(WM_LBUTTONUP, 3);
  EXPECT_FALSE(ran()) << "a later press on another icon replaces the first";
  Tray.OnNotify(WM_RBUTTONDOWN, 3);
  Tray.OnNotify(WM_RBUTTONUP, 3);
  EXPECT_FALSE(ran());
  Tray.OnNotify(WM_LBUTTONDOWN, 3);
  Tray.OnNotify(WM_LBUTTONUP, 3);
  EXPECT_TRUE(ran()) << "press and release on the same plain entry runs it";
  // The noted press is used up, so a second release alone cannot run the entry again.
  EXPECT_EQ(Tray.pressedId, -1);
  Tray.OnNotify(WM_LBUTTONDOWN, 99);
  EXPECT_EQ(Tray.pressedId, -1) << "an id of no entry";
  // A submenu opens at once beside a taskbar at the bottom of the screen.
  const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "Shell_TrayWnd";
  RegisterClassA(&wc);
  // A desktop may already have a taskbar, which is then used as it is. Otherwise a strip 30 pixels
  // high along the bottom edge plays its part, and own records that the test must destroy it.
  HWND bar = FindWindowA("Shell_TrayWnd", nullptr);
  const bool own = bar == nullptr;
  if (own) bar = CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, H - 30, W, 30, nullptr, nullptr,
                                 wc.hInstance, nullptr);
  ASSERT_NE(bar, nullptr);
  RECT r;
  GetWindowRect(bar, &r);
  // The pointer is read right before the click, because the popup's place depends on it. Expected
  // values come from TrayPopupPlacement with the same rectangle and pointer, so the check holds
  // wherever a real taskbar lies.
  POINT cursor;
  GetCursorPos(&cursor);
  Tray.OnNotify(WM_LBUTTONDOWN, 5);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].label, "Sub");
  POINT expected;
  EXPECT_EQ(opened[0].alignment, TrayPopupPlacement(r, cursor, W, H, &expected));
  EXPECT_EQ(opened[0].at.x, expected.x);
  EXPECT_EQ(opened[0].at.y, expected.y);
  // Fixed numbers can be expected only for the test's own strip, whose edge and height are known.
  if (own) {
    EXPECT_EQ(opened[0].alignment, static_cast<UINT>(0x28));
    EXPECT_EQ(opened[0].at.y, H - 30) << "the taskbar's top";
    DestroyWindow(bar);
  }
  // The submenu already opened on the press, so the release must not open it a second time.
  Tray.OnNotify(WM_LBUTTONUP, 5);
  EXPECT_EQ(opened.size(), 1u);
  SetEnvironmentVariableA("QLTRAYTEST", nullptr);
}

TEST_F(TrayTest, PlacementBesideEachTaskbarEdge) {
  // The pointer gives the coordinate along the taskbar, the bar's inner edge the other one. A bar
  // at the bottom from y 570 gives (300, 570), and one at the left that is 60 wide gives (60,
  // 200). The last row has a bar covering the lower half of the screen, which must still count as
  // a bottom one.
  const POINT cursor = {300, 200};
  struct Case {
    const char* edge;
    RECT bar;
    POINT at;
    UINT alignment;
  } cases[] = {
      {"bottom", {0, 570, 800, 600}, {300, 570}, 0x28},
      {"top", {0, 0, 800, 30}, {300, 30}, 8},
      {"left", {0, 0, 60, 600}, {60, 200}, 0},
      {"right", {740, 0, 800, 600}, {740, 200}, 8},
      {"bottom edge at half height", {0, 300, 800, 600}, {300, 300}, 0x28},
  };
  for (const Case& c : cases) {
    POINT at = {};
    EXPECT_EQ(TrayPopupPlacement(c.bar, cursor, 800, 600, &at), c.alignment) << c.edge;
    EXPECT_EQ(at.x, c.at.x) << c.edge;
    EXPECT_EQ(at.y, c.at.y) << c.edge;
  }
}

TEST_F(TrayTest, AClockIconChangesEachSecond) {
  // Static, because the time source is a lambda without a capture. The fields are year, month, day
  // of the week, day, hour, minute, second and milliseconds: a Thursday, 1 January 2026, at
  // 10:00:00.
  static SYSTEMTIME now = {2026, 1, 4, 1, 10, 0, 0, 0};
  MonitorSources fake = {[](SYSTEMTIME* t) { *t = now; }, nullptr, nullptr, nullptr};
  SetMonitorSources(&fake);
  Use("Clock");
  Tray.Install();
  ASSERT_TRUE(Tray.installed);
  EXPECT_EQ(Tray.updateFlags & 2, 2) << "a ticking entry";
  // A copy, since the tick overwrites the entry for id 0 in IconBits.
  const std::string first = IconBits[0];
  Calls.clear();
  // The time moves only when the test moves it, so the single change of icon below comes from
  // these 20 seconds and not from the real clock.
  now.wSecond = 20;
  Tray.OnTick();
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(Calls[0].id, 0u);
  EXPECT_NE(IconBits[0], first) << "the second hand moved";
  Tray.busy = 1;
  Tray.OnTick();
  EXPECT_EQ(Calls.size(), 1u) << "no update while installing";
  // Tray is a global and outlives the test. Left busy, it would ignore the ticks of later ones.
  Tray.busy = 0;
}

namespace {
// A trigger menu holding one expanded submenu marked for polling.
struct MarkedTrigger : public GItem, public SubItem {
  explicit MarkedTrigger(const std::string& file) : file(file) {
    HasSubmenu = 1;
    SubItemFlags = new ::SubItemFlags;
  }
  // The tray works on a copy of the trigger's item. The copy must be a MarkedTrigger too, with the
  // file name handed on, or its Expand could not build the marked submenu.
  GItem* Clone() override { return Assign(this, new MarkedTrigger(file)); }
  void Expand() override {
    // A second opening finds the child in place and adds no duplicate.
    if (FirstChild) return;
    GItem* sub = Section(file, "Sub");
    sub->Expand();
    // This is the mark that makes the tray listen to the poll notice, seen as flag 4 in the test
    // below.
    sub->SubItemFlags->Unnamed1 = 1;
    AppendMenuItem(this, this, sub);
    sub->Release();
  }
  std::string file;
};
}  // namespace

// Flags 1, 4 and 8: which notice of the manager changes the icons. The
// desktop notice redraws the desktop entry's icon; the poll and the window
// list notices reload every icon; a notice of another flag does nothing.
TEST_F(TrayTest, EachNoticeReachesTheIconsOfItsFlagOnly) {
  WriteBytes(file, ReadBytes(file) + "[Desk]\r\n1Type=0\r\n1Label=Desk\r\n1Cmd=MNU_VD\r\n2Type=0\r\n2Label=A\r\n2Cmd=notepad.exe\r\n"
                    "[Win]\r\n1Type=1\r\n1Label=Windows\r\n1Cmd=MNU_TASKS\r\n1SubItemFlags=bExpInline=1;\r\n");
  // A visible top-level window, so that the inline window list of section Win has something to
  // show.
  HWND task = CreateWindowExA(0, "STATIC", "A tray task", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                              nullptr, nullptr, nullptr);
  enum Notice { Desktop, Poll, WindowList };
  auto deliver = [](Notice n) {
    if (n == Desktop) HookManager.NotifyDesktopChanged();
    if (n == Poll) HookManager.PollViews();
    if (n == WindowList) HookManager.NotifyWindowListChanged(0);
  };
  struct Case {
    const char* what;
    const char* section;  // null: the marked trigger
    int flag;
    Notice notice;
    const char* calls;  // what the notice of the flag sends
  } cases[] = {
      {"a desktop entry", "Desk", 1, Desktop, "modify 0 "},
      {"a marked submenu", nullptr, 4, Poll, "reload "},
      {"an inline window list", "Win", 8, WindowList, "reload "},
      {"plain entries", "T", 0, Desktop, ""},
  };
  for (const Case& c : cases) {
    if (c.section) {
      Use(c.section);
    } else {
      // The same exchange that Use makes, written out because this item does not come from a
      // section of the file.
      if (Config.TaskbarTrigger.Item) Config.TaskbarTrigger.Item->Release();
      Config.TaskbarTrigger.Item = new MarkedTrigger(file);
      Config.TaskbarTrigger.Deaktivated = 0;
    }
    Tray.Install();
    ASSERT_TRUE(Tray.installed) << c.what;
    // Flag 2, the one for ticking entries, is masked out because it belongs to the clock test.
    EXPECT_EQ(Tray.updateFlags & (1 | 4 | 8), c.flag) << c.what;
    // Each row receives all three notices, not just its own, so an icon set that reacts to a
    // foreign notice is caught as well.
    for (Notice n : {Desktop, Poll, WindowList}) {
      Calls.clear();
      deliver(n);
      std::string got;
      // A reload is recognised by its traces: at least one delete and at least one add within the
      // same notice.
      if (!Deleted().empty() && !Added().empty()) got = "reload ";
      for (const Call& call : Calls)
        if (call.message == NIM_MODIFY) got += "modify " + std::to_string(call.id) + " ";
      // The row of plain entries has flag 0, so none of the notices counts as its own. The Desktop
      // in that row is only a filler.
      const bool ours = c.flag && n == c.notice;
      EXPECT_EQ(got, ours ? c.calls : "") << c.what << ", notice " << n;
      // The text in got leaves out a delete without an add and the reverse, so for foreign notices
      // the raw list must be empty too.
      if (!ours) {
        EXPECT_TRUE(Calls.empty()) << c.what << ", notice " << n;
      }
    }
    Tray.Remove();
  }
  DestroyWindow(task);
}

TEST_F(TrayTest, AHundredInstallsLeaveNothingBehind) {
  // Plain entries, and a clock whose icon is painted into a bitmap.
  for (const char* section : {"T", "Clock"}) {
    Calls.clear();
    Use(section);
    // One round before the counts are taken, so that objects created once and then kept are not
    // mistaken for a leak.
    Tray.Install();
    Tray.Remove();
    const long gdi = GdiLiveObjects();
    const long items = GItem::LiveItems();
    std::map<UINT, int> shown;
    for (int i = 0; i < 100; ++i) {
      Tray.Reload();
      Tray.Remove();
    }
    for (const Call& c : Calls) {
      if (c.message == NIM_ADD) ++shown[c.id];
      // Only ids that are shown are counted down. Removing section T also sends a delete for id 6,
      // which never had an icon, and without the guard its count would end below zero and fail the
      // check.
      if (c.message == NIM_DELETE && shown[c.id] > 0) --shown[c.id];
    }
    for (const auto& s : shown) EXPECT_EQ(s.second, 0) << section << ": icon " << s.first << " left";
    EXPECT_EQ(GdiLiveObjects(), gdi) << section;
    EXPECT_EQ(GItem::LiveItems(), items) << section;
  }
}

TEST_F(TrayTest, EditingTheTriggerMenuReloadsTheIcons) {
  const std::string root = dir.File("ROOT.MNU");
  WriteBytes(root, "[New UI's Taskbar]\r\n1Type=1\r\n1Label=T\r\n1Cmd=TRAY.MNU\r\nDeaktivated=0\r\n");
  Config.TaskbarTrigger.Item = LoadTriggerMenuItem(Config, IDS_NEW_UI_TASKBAR);
  ASSERT_NE(Config.TaskbarTrigger.Item, nullptr);
  Tray.Install();
  EXPECT_EQ(Added(), "0=| 1=A 2=| 3=Env 4=| 5=Sub ");
  Calls.clear();
  // The section now names the clock menu.
  WriteBytes(root, "[New UI's Taskbar]\r\n1Type=1\r\n1Label=Clock\r\n1Cmd=TRAY.MNU\r\nDeaktivated=0\r\n");
  // The file was rewritten behind the cache's back. Without the flush the section could still be
  // answered from its old contents.
  FlushMenuFileCache();
  // The item only names the changed section. ReloadTriggerMenu finds from it which trigger is
  // affected and reloads that one, and the tray icons follow.
  GItem* changed = new SubINIItem("New UI's Taskbar", root.c_str());
  ReloadTriggerMenu(Config, changed);
  changed->Release();
  EXPECT_EQ(Deleted(), "0 1 2 3 4 5 6 ");
  // The order matters as well: the last call is the add, so the old icons are gone before the
  // clock takes id 0 again.
  ASSERT_EQ(Calls.size(), 8u) << "seven removed, one added";
  EXPECT_EQ(Calls.back().message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(Calls.back().id, 0u);
  // No fake time source is set here, so the exact text is unknown. A colon is enough to tell a
  // time from the plain label.
  EXPECT_NE(Calls.back().tip.find(':'), std::string::npos) << "the clock's live time: " << Calls.back().tip;
  EXPECT_TRUE(Tray.installed);
}

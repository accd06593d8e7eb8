// GItem and the tree operations: counted links, copies, equality, edits,
// searches, the iterator and the default operations.
#include "ItemTestSupport.h"
#include <cstring>
#include <new>
#include "base/MsgBox.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"

using namespace itemtest;

namespace {

// A submenu with built children c0..c(n-1), linked as a builder links them.
GItem* MakeMenu(const char* label, int n, const char* prefix = "c") {
  // Each test starts from this tree. The caller owns the creator's reference to the menu. The
  // children are handed over to AppendMenuItem and not released here, since ReleaseTree on the
  // menu later frees them too.
  GItem* menu = new SubINIItem(label, "m.mnu");
  // An empty menu is passed as its own last item, which makes the first append its first child.
  // From then on the returned item is the sibling to append behind.
  GItem* last = menu;
  for (int i = 0; i < n; ++i) {
    GItem* c = new INIItem;
    c->Label = (std::string(prefix) + std::to_string(i)).c_str();
    c->Cmd = (std::string("cmd") + std::to_string(i)).c_str();
    // Record numbers start at 1 while labels start at 0, so c0 is record 1 and c2 is record 3.
    c->RecordIndex = i + 1;
    last = AppendMenuItem(menu, last, c);
  }
  return menu;
}

class ItemTree : public ItemFixture {};

// The creator's reference and the Next link make 2. Setting the same target again must end at 2 as
// well, and clearing the link goes back to 1, so that one Release frees each item.
TEST_F(ItemTree, SettingALinkToItsCurrentTargetChangesNoCount) {
  GItem* a = new GItem;
  GItem* b = new GItem;
  a->SetNext(b);
  EXPECT_EQ(b->RefCount, 2);
  a->SetNext(b);
  EXPECT_EQ(b->RefCount, 2);
  a->SetNext(nullptr);
  EXPECT_EQ(b->RefCount, 1);
  a->Release();
  b->Release();
}

TEST_F(ItemTree, ReleaseTreeFreesTheSubtreeAPlainReleaseDoesNot) {
  long before = GItem::LiveItems();
  GItem* menu = MakeMenu("M", 3);
  EXPECT_EQ(GItem::LiveItems(), before + 4);
  menu->AddRef();
  menu->Release();  // back to the creator's reference plus the children's
  EXPECT_EQ(GItem::LiveItems(), before + 4);
  EXPECT_GT(menu->RefCount, 1) << "children hold their container";
  // The menu holds its children and they hold the menu, a ring that plain releases of the menu
  // cannot undo. ReleaseTree breaks it and also uses up the creator's reference, so no Release
  // follows.
  menu->ReleaseTree();
  EXPECT_EQ(GItem::LiveItems(), before);
}

// 20,000 children and the menu make 20,001 items. Freeing each item from inside the release of the
// one before it would nest 20,000 calls and could exhaust the stack.
TEST_F(ItemTree, LongSiblingChainsAreFreedWithoutDeepRecursion) {
  long before = GItem::LiveItems();
  GItem* menu = MakeMenu("Long", 20000);
  EXPECT_EQ(GItem::LiveItems(), before + 20001);
  menu->ReleaseTree();
  EXPECT_EQ(GItem::LiveItems(), before);
}

TEST_F(ItemTree, CloneSharesChildrenCloneTreeCopiesThem) {
  GItem* menu = MakeMenu("M", 2);
  GItem* inner = MakeMenu("Inner", 2, "g");
  AppendMenuItem(menu, GItem::LastChild(menu), inner);

  GItem* shallow = menu->Clone();
  EXPECT_EQ(shallow->FirstChild, menu->FirstChild);
  EXPECT_EQ(shallow->TypeCode, ItemTypeSubINIItem);
  // The shallow copy points at the children of the original, so its links are dropped before it is
  // released. The same children are needed again for the deep copy below.
  shallow->DropLinks();
  shallow->Release();

  GItem* deep = menu->CloneTree();
  ASSERT_NE(deep->FirstChild, nullptr);
  EXPECT_NE(deep->FirstChild, menu->FirstChild);
  EXPECT_EQ(Labels(deep->FirstChild), "c0|c1|Inner");
  GItem* innerCopy = LastInChain(deep->FirstChild);
  EXPECT_EQ(Labels(innerCopy->FirstChild), "g0|g1");
  // The count proves that the loop really walked all three copies. Each must name the new menu as
  // container and origin, not the one it was copied from. Levels are relative to the copied root:
  // 1 for its children, 2 for those of Inner.
  int checked = 0;
  for (GItem* c = deep->FirstChild; c; c = c->Next, ++checked) {
    EXPECT_EQ(c->Origin, c->Container);
    EXPECT_EQ(c->Container, deep);
    EXPECT_EQ(c->Level, 1);
  }
  EXPECT_EQ(checked, 3);
  EXPECT_EQ(innerCopy->FirstChild->Level, 2);
  DropMenu(deep);
  DropMenu(menu);
}

TEST_F(ItemTree, EqualityComparesWhatTheRecordHolds) {
  // Each case changes one field of a fresh clone, and equal is the result IsEqual must then give.
  // The rows with 1 are fields the comparison leaves out. Command case counts here, though
  // FindItemByCommand ignores it.
  struct Case {
    const char* what;
    void (*change)(GItem*);
    int equal;
  } cases[] = {
      {"ExtraValue2", [](GItem* i) { i->ExtraValue2 = 7; }, 1},
      {"AccessKeyIndex", [](GItem* i) { i->AccessKeyIndex = 3; }, 1},
      {"CommandId", [](GItem* i) { i->CommandId = 99; }, 1},
      {"second flag group", [](GItem* i) { i->Ticking = 1; i->OwnImage = 1; }, 1},
      {"Label", [](GItem* i) { i->Label = "other"; }, 0},
      {"Cmd case", [](GItem* i) { i->Cmd = "CMD"; }, 0},
      {"State", [](GItem* i) { i->State = 2; }, 0},
      {"ExtraValue", [](GItem* i) { i->ExtraValue = 1; }, 0},
      {"first flag group", [](GItem* i) { i->FromMenuFile = 1; }, 0},
      {"window position", [](GItem* i) { i->WindowPosition = new WindowPosition; }, 0},
      {"icons", [](GItem* i) {
         i->ItemIcons = new ItemIcons;
         i->ItemIcons->IconUpFile = "x.ico";
       }, 0},
  };
  for (const Case& c : cases) {
    INIItem* a = new INIItem;
    a->Label = "L";
    a->Cmd = "cmd";
    GItem* b = a->Clone();
    c.change(b);
    EXPECT_EQ(a->IsEqual(b, 0), c.equal) << c.what;
    a->Release();
    b->Release();
  }
}

TEST_F(ItemTree, DifferentKindsAreNeverEqualDetachedClonesOnlyIgnoringPlacement) {
  GItem* menu = MakeMenu("M", 2);
  GItem* child = menu->FirstChild;
  GItem* plain = new GItem;
  GItem::Assign(child, plain);
  EXPECT_EQ(child->IsEqual(plain, 1), 0) << "different TypeCode";
  plain->DropLinks();
  plain->Release();

  GItem* detached = child->Clone();
  detached->DropLinks();
  // The second argument decides about placement: with 1 the links are left out and the detached
  // clone is equal, with 0 the missing container and siblings make it different.
  EXPECT_EQ(child->IsEqual(detached, 1), 1);
  EXPECT_EQ(child->IsEqual(detached, 0), 0) << "links differ";
  detached->Release();
  menu->ReleaseTree();
}

TEST_F(ItemTree, ReleaseItemChainCutsTheChainButLeavesTheHeadToTheCaller) {
  GItem* menu = MakeMenu("M", 3);
  long before = GItem::LiveItems();
  GItem* head = menu->FirstChild;
  // Of the three children, the two behind the head are freed, hence before - 2. The head survives
  // because the menu's FirstChild link still holds it, and it goes only when that link is cleared.
  EXPECT_EQ(ReleaseItemChain(head), head);
  EXPECT_EQ(head->Next, nullptr);
  EXPECT_EQ(GItem::LiveItems(), before - 2);
  menu->SetFirstChild(nullptr);
  EXPECT_EQ(GItem::LiveItems(), before - 3);
  // With no child left to hold the menu, a plain Release is enough here.
  menu->Release();
}

TEST_F(ItemTree, RemoveItemOfAFirstChildWithChildren) {
  GItem* menu = MakeMenu("M", 0);
  GItem* sub = MakeMenu("Sub", 2, "s");
  GItem* tail = new INIItem;
  tail->Label = "tail";
  GItem* last = AppendMenuItem(menu, menu, sub);
  AppendMenuItem(menu, last, tail);
  // Without this reference sub could be freed by RemoveItem, and the checks after it would read
  // freed memory.
  sub->AddRef();  // the caller's own reference
  long before = GItem::LiveItems();
  RemoveItem(sub);
  EXPECT_EQ(Labels(menu->FirstChild), "tail");
  EXPECT_EQ(sub->Next, nullptr);
  EXPECT_EQ(sub->FirstChild, nullptr);
  EXPECT_EQ(GItem::LiveItems(), before - 2) << "its children are freed";
  EXPECT_EQ(sub->Container, menu) << "keeps its container while it lives";
  // sub still holds a reference to menu through its container, so it has to go before the tree is
  // released.
  sub->Release();
  menu->ReleaseTree();
}

TEST_F(ItemTree, ReplaceAndInsertKeepTheListAndTheCounts) {
  GItem* menu = MakeMenu("M", 3);
  GItem* old = menu->FirstChild->Next;
  // Keeps the replaced item alive for inspection. Once the list has let go of it, this is the one
  // reference left, which is why RefCount must be 1.
  old->AddRef();
  INIItem* repl = new INIItem;
  repl->Label = "new";
  EXPECT_EQ(ReplaceItem(old, repl), repl);
  EXPECT_EQ(Labels(menu->FirstChild), "c0|new|c2");
  EXPECT_EQ(old->Container, nullptr);
  EXPECT_EQ(old->Origin, nullptr);
  EXPECT_EQ(old->Next, nullptr);
  EXPECT_EQ(old->RefCount, 1);
  old->Release();
  // ReplaceItem and InsertItemBefore leave the creator's reference with the caller, who gives it
  // back here and after the insertion below. Items passed to AppendMenuItem are not released this
  // way.
  repl->Release();

  INIItem* front = new INIItem;
  front->Label = "front";
  InsertItemBefore(menu->FirstChild, front);
  front->Release();
  EXPECT_EQ(Labels(menu->FirstChild), "front|c0|new|c2");
  EXPECT_EQ(menu->FirstChild->Container, menu);
  menu->ReleaseTree();
}

TEST_F(ItemTree, FindersSearchDepthFirstAndByCommandOnlyOneLevel) {
  GItem* menu = MakeMenu("M", 2);
  GItem* sub = MakeMenu("Sub", 2, "s");
  AppendMenuItem(menu, GItem::LastChild(menu), sub);
  sub->FirstChild->Next->CommandId = 42;
  sub->FirstChild->Next->State = ItemStateChecked;
  EXPECT_EQ(FindItemById(menu->FirstChild, 42), sub->FirstChild->Next);
  // The item has only the checked bit while the mask has two, so one shared bit is enough for a
  // match.
  EXPECT_EQ(FindItemByState(menu->FirstChild, ItemStateChecked | ItemStateDisabled), sub->FirstChild->Next);
  // Both c1 and s1 have the command cmd1. The match ignores case and gives the one on the top
  // level.
  EXPECT_EQ(FindItemByCommand(menu->FirstChild, "CMD1"), menu->FirstChild->Next);
  sub->FirstChild->Cmd = "deep";
  EXPECT_EQ(FindItemByCommand(menu->FirstChild, "deep"), nullptr) << "never inside a submenu";
  DropMenu(menu);
}

TEST_F(ItemTree, EquivalentMenuFileSubmenusAreFoundButNotInsideDirectoryMenus) {
  GItem* root = MakeMenu("Root", 0);
  GItem* dir = new GItem;
  dir->TypeCode = ItemTypeSubDirItem;
  dir->IsDirMenu = dir->HasSubmenu = 1;
  dir->Cmd = "C:\\dir";
  // This submenu would fit the pattern and comes before visible in depth-first order, so finding
  // visible shows that the search does not enter dir.
  GItem* hidden = new SubINIItem("Games", "C:\\cfg\\GAMES.MNU");
  AppendMenuItem(dir, dir, hidden);
  GItem* visible = new SubINIItem("games", "C:\\cfg\\games.mnu");
  GItem* last = AppendMenuItem(root, root, dir);
  AppendMenuItem(root, last, visible);

  // The pattern lives on the stack and is only compared with, never linked into a tree, so it
  // needs no Release.
  SubINIItem pattern("Games", "games.mnu");
  EXPECT_EQ(FindEquivalentItem(root->FirstChild, &pattern, nullptr), visible) << "bare name, other case";
  EXPECT_EQ(FindEquivalentItem(root->FirstChild, &pattern, visible), nullptr) << "excluded, and not inside dir";
  dir->SetFirstChild(nullptr);
  root->ReleaseTree();
}

TEST_F(ItemTree, IteratorVisitsEveryItemOnceDepthFirst) {
  GItem* root = MakeMenu("R", 1, "a");
  GItem* sub = MakeMenu("S", 2, "s");
  GItem* last = AppendMenuItem(root, GItem::LastChild(root), sub);
  GItem* sub2 = MakeMenu("T", 2, "t");
  AppendMenuItem(root, last, sub2);

  ItemTreeIterator* it = new ItemTreeIterator(root->FirstChild);
  std::string order;
  while (GItem* found = it->FindNext(nullptr, 0)) order += std::string(found->Label.c_str()) + " ";
  // A submenu comes before its own children, and the walk then goes on with its next sibling: S,
  // s0, s1, then T.
  EXPECT_EQ(order, "a0 S s0 s1 T t0 t1 ");
  EXPECT_EQ(it->FindNext(nullptr, 0), nullptr);
  delete it;

  // Only the items with a command of the pattern.
  GItem* pattern = new GItem;
  pattern->Cmd = "cmd1";
  it = new ItemTreeIterator(root->FirstChild);
  order.clear();
  while (GItem* found = it->FindNext(pattern, MatchCmd)) order += std::string(found->Label.c_str()) + " ";
  // MakeMenu numbers commands from cmd0 in every menu. The root's own a0 has cmd0, so only the
  // second child of S and of T matches.
  EXPECT_EQ(order, "s1 t1 ");
  delete it;
  EXPECT_EQ(ItemMatches(sub, sub, MatchIdentity | MatchCmd), 1) << "identity alone decides";
  EXPECT_EQ(ItemMatches(sub2, sub, MatchIdentity | MatchTypeCode), 0);
  pattern->Release();
  DropMenu(root);
}

TEST_F(ItemTree, ListComparisonAndChainCopies) {
  GItem* a = MakeMenu("A", 3);
  GItem* b = MakeMenu("B", 3);
  EXPECT_EQ(ItemListsDiffer(a->FirstChild, b->FirstChild), 0);
  b->FirstChild->Next->Label = "x";
  EXPECT_EQ(ItemListsDiffer(a->FirstChild, b->FirstChild), 1);
  EXPECT_EQ(ItemListsDiffer(a->FirstChild, a->FirstChild->Next), 1) << "one is longer";
  EXPECT_EQ(ItemListsDiffer(nullptr, a->FirstChild), 1);

  // Detached copies share one copy of a common origin, resolved.
  a->SubItemFlags->bShowWithIcons = 0;
  // The copies have no container, so they reach the settings of their menu through Origin. That is
  // one shared copy of the menu, and the flag cleared above must show up in it.
  GItem* copies = CloneItemChainDetached(a->FirstChild);
  ASSERT_EQ(CountChainItems(copies), 3);
  ASSERT_NE(copies->Origin, nullptr);
  EXPECT_NE(copies->Origin, a);
  EXPECT_EQ(copies->Origin, copies->Next->Origin);
  EXPECT_EQ(copies->Origin->SubItemFlags->bShowWithIcons, 0);
  EXPECT_EQ(copies->Container, nullptr);
  ReleaseItemChain(copies);
  copies->Release();

  // Plain copies: the caller owns one reference to each copy besides the
  // references of the Next links.
  GItem* chain = CloneItemChain(a->FirstChild, 0);
  EXPECT_EQ(Labels(chain), "c0|c1|c2");
  std::vector<GItem*> copiesHeld;
  for (GItem* c = chain; c; c = c->Next) {
    // The caller holds one reference to each copy, and every copy except the head is also held by
    // the Next link before it: 1, 2, 2.
    EXPECT_EQ(c->RefCount, c == chain ? 1 : 2);
    EXPECT_EQ(c->Container, nullptr);
    copiesHeld.push_back(c);
  }
  // Cutting the chain takes away the link references. The copies can no longer be walked after
  // that, which is why their pointers were collected first.
  ReleaseItemChain(chain);
  for (GItem* c : copiesHeld) c->Release();
  a->ReleaseTree();
  b->ReleaseTree();
}

TEST_F(ItemTree, DefaultsOfIconLocationAndImageSize) {
  GItem* item = new GItem;
  char file[MAX_PATH];
  int index = -1;
  EXPECT_EQ(item->GetIconLocation(file, &index, 0), 0);
  EXPECT_STREQ(file, "INTERNAL_ICON");
  EXPECT_EQ(index, 1);
  item->ItemIcons = new ItemIcons;
  item->ItemIcons->IconUpFile = "up.ico";
  item->ItemIcons->IconUpIndex = 3;
  EXPECT_EQ(item->GetIconLocation(file, &index, 1), 1) << "selected, only an up icon";
  EXPECT_STREQ(file, "up.ico");
  EXPECT_EQ(index, 3);
  item->ItemIcons->IconDownFile = "down.ico";
  item->ItemIcons->IconDownIndex = 5;
  item->GetIconLocation(file, &index, 1);
  EXPECT_STREQ(file, "down.ico");
  EXPECT_EQ(index, 5);

  SIZE size{};
  Config.IconSize = 32;
  EXPECT_EQ(item->GetImageSize(&size), 32) << "no container: the configured size";
  EXPECT_EQ(size.cx, 32);
  GItem* outer = MakeMenu("Outer", 0);
  GItem* inner = MakeMenu("Inner", 1);
  AppendMenuItem(outer, outer, inner);
  GItem* leaf = inner->FirstChild;
  EXPECT_EQ(leaf->GetImageSize(&size), 32) << "no submenu sets a size";
  outer->SubItemFlags->iIconSize = 24;
  // The search for a size goes outward: inner sets none, so the 24 of outer applies. Once inner
  // has 16, the nearer menu wins.
  EXPECT_EQ(leaf->GetImageSize(&size), 24) << "the enclosing menu's size";
  inner->SubItemFlags->iIconSize = 16;
  EXPECT_EQ(leaf->GetImageSize(&size), 16);
  item->Release();
  DropMenu(outer);
}

std::vector<int> g_forms;
void RecordForm(GItem*, int form) { g_forms.push_back(form); }
// The windows that submenus open in are still to come: their stand-ins say
// so in a box, which is answered here.
int AnswerBox(HWND, const char*, const char*, UINT) { return IDOK; }

namespace {
// Closes the menu windows that running a submenu opened in this process.
void CloseMenuWindows() {
  // Menu windows and Browsers.
  for (const char* cls : {"PWZPopClass", "PWZPopClass_T"}) {
    for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w;) {
      // The next window is looked up before this one is destroyed, because the search needs a
      // living window to continue from.
      HWND next = FindWindowExA(nullptr, w, cls, nullptr);
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      // The search covers top-level windows of the whole desktop, so those of other processes must
      // be left alone.
      if (pid == GetCurrentProcessId()) DestroyWindow(w);
      w = next;
    }
  }
}
}  // namespace

TEST_F(ItemTree, ExecuteOpensASubmenuByItsFormUnlessPinningIsOff) {
  SetSubmenuOpenObserver(RecordForm);
  SetMessageBoxAnswerer(AnswerBox);
  // In noPin and withoutHead, -1 means not set. With no container to inherit from, an unset bNoPin
  // blocks opening, while an unset bWithoutHead does not. An opened of -1 means that no form may
  // be reported. A directory menu with form 0 opens as form 2.
  struct Case {
    const char* what;
    int noPin, withoutHead, form, dirMenu;
    int result, opened;
  } cases[] = {
      {"pinned menu", 0, -1, 0, 0, 1, 0},
      {"hierarchical list", 0, -1, 2, 0, 1, 2},
      {"browser", 0, -1, 3, 0, 1, 3},
      {"directory menu without form", 0, -1, 0, 1, 1, 2},
      {"bNoPin set", 1, -1, 0, 0, 0, -1},
      {"bNoPin inherited to the top", -1, -1, 0, 0, 0, -1},
      {"without head", 0, 1, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    g_forms.clear();
    SubINIItem* menu = new SubINIItem("M", "m.mnu");
    menu->SubItemFlags->bNoPin = c.noPin;
    menu->SubItemFlags->bWithoutHead = c.withoutHead;
    menu->SubItemFlags->iDefaultPinForm = c.form;
    menu->IsDirMenu = c.dirMenu;
    EXPECT_EQ(menu->Execute(nullptr), c.result) << c.what;
    CloseMenuWindows();
    if (c.opened >= 0) {
      EXPECT_EQ(g_forms, std::vector<int>{c.opened}) << c.what;
    } else {
      EXPECT_TRUE(g_forms.empty()) << c.what;
    }
    EXPECT_EQ(menu->RefCount, 1) << c.what << ": the copy is released";
    menu->Release();
  }
  INIItem* program = new INIItem;
  EXPECT_EQ(program->ExecuteDefault(), 0) << "not a submenu";
  program->Release();
  // Both hooks outlast the test, so they are reset to keep later tests from running into them.
  SetSubmenuOpenObserver(nullptr);
  SetMessageBoxAnswerer(nullptr);
}

TEST_F(ItemTree, PinnedWindowsWithoutPositionOpenAtOnePoint) {
  SetMessageBoxAnswerer(AnswerBox);
  SubINIItem* menu = new SubINIItem("M", "m.mnu");
  SetCursorPos(100, 120);
  menu->Execute(nullptr);
  CloseMenuWindows();
  POINT first = PinPosition;
  // The cursor moves between the two runs, so a position taken anew from it would differ from the
  // first.
  SetCursorPos(300, 320);
  menu->Execute(nullptr);
  CloseMenuWindows();
  EXPECT_EQ(PinPosition.x, first.x);
  EXPECT_EQ(PinPosition.y, first.y);
  EXPECT_NE(first.x, -1);
  menu->Release();
  SetMessageBoxAnswerer(nullptr);
}

TEST_F(ItemTree, ComposedIconIsTransparentOnlyWhereBothAre) {
  // Two icons: one transparent on the left half, one on the top half.
  auto makeIcon = [](bool leftTransparent) {
    // A row of 32 pixels at one bit each takes 4 bytes, and 32 rows make 128. In the loop x counts
    // bytes, so x < 2 is the left 16 pixels.
    BYTE andBits[128], xorBits[32 * 32 / 8];
    std::memset(xorBits, 0, sizeof xorBits);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 4; ++x) {
        bool transparent = leftTransparent ? x < 2 : y < 16;
        andBits[y * 4 + x] = transparent ? 0xFF : 0x00;
      }
    return CreateIcon(GetModuleHandleA(nullptr), 32, 32, 1, 1, andBits, xorBits);
  };
  HICON left = makeIcon(true), top = makeIcon(false);
  ASSERT_NE(left, nullptr);
  HICON both = ComposeIcon(nullptr, left, top);
  ASSERT_NE(both, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(both, &info));
  BYTE mask[128] = {};
  // A monochrome icon has no color bitmap and a mask of double height with the AND half on top, so
  // the first 128 bytes are the AND mask in either case.
  GetBitmapBits(info.hbmMask, sizeof mask, mask);
  EXPECT_EQ(mask[0], 0xFF) << "top left: transparent in both";
  EXPECT_EQ(mask[2], 0x00) << "top right: opaque in the left-transparent icon";
  EXPECT_EQ(mask[20 * 4 + 0], 0x00) << "bottom left: opaque in the top-transparent icon";
  // GetIconInfo creates these bitmaps for the caller, who must delete them. Destroying the icon
  // does not.
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DestroyIcon(both);
  DestroyIcon(left);
  DestroyIcon(top);
}

// The flags an entry hands to the native menu, and what the system makes
// of them: a disabled entry is disabled (not grayed), a checked one checked.
TEST_F(ItemTree, MenuStateFlagsFollowTheItemState) {
  struct Case {
    const char* what;
    int state;
    UINT flags;
  } cases[] = {
      {"plain", 0, 0},
      {"disabled", ItemStateDisabled, MF_DISABLED},
      {"checked", ItemStateChecked, MF_CHECKED},
      {"second check mark", ItemStateChecked2, MF_CHECKED},
      {"disabled and checked", ItemStateDisabled | ItemStateChecked, MF_DISABLED | MF_CHECKED},
      {"selected is no menu state", ItemStateSelected, 0},
  };
  for (const Case& c : cases) {
    INIItem* item = new INIItem;
    item->State = c.state;
    EXPECT_EQ(item->GetMenuState(), c.flags) << c.what;
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, item->GetMenuState() | MF_OWNERDRAW, 1, reinterpret_cast<LPCSTR>(item)));
    const UINT seen = GetMenuState(menu, 0, MF_BYPOSITION);
    // The system also returns the owner-draw bit, so only the compared bits are kept. MF_GRAYED is
    // among them to catch an entry that was grayed instead of disabled.
    EXPECT_EQ(seen & (MF_DISABLED | MF_GRAYED | MF_CHECKED), c.flags) << c.what << ": as the system holds it";
    DestroyMenu(menu);
    item->Release();
  }
}

TEST_F(ItemTree, SimpleKindsAndTreeTests) {
  EmptyItem* empty = new EmptyItem;
  EXPECT_EQ(IsEmptyPlaceholder(empty), 1);
  EXPECT_EQ(empty->Execute(nullptr), 0);
  EXPECT_EQ(empty->Write(1, "x", nullptr), 0);
  GItem* collection = new GItem;
  collection->Cmd = "MNU_ITEMCOLLECTION";
  EXPECT_EQ(IsEmptyPlaceholder(collection), 1);
  HDivItem* div = new HDivItem;
  div->Label = "|";
  div->ColumnBreakHeight = 40;
  EXPECT_EQ(div->GetMenuState(), static_cast<UINT>(MF_MENUBREAK));
  GItem* divCopy = div->Clone();
  // The height of 40 set above is not carried over: the clone starts at -1.
  EXPECT_EQ(dynamic_cast<HDivItem*>(divCopy)->ColumnBreakHeight, -1);
  EXPECT_EQ(divCopy->TypeCode, ItemTypeHDivItem);

  GItem* menu = MakeMenu("M", 1);
  EXPECT_EQ(CanPinSubmenu(menu), 1);
  menu->SubItemFlags->bWithoutHead = 1;
  EXPECT_EQ(CanPinSubmenu(menu), 0);
  EXPECT_EQ(TreeHasMarkedSubmenu(menu), 0);
  menu->SubItemFlags->Unnamed1 = 1;
  EXPECT_EQ(TreeHasMarkedSubmenu(menu), 1);
  // The list in braces needs one common element type, hence the casts to GItem*.
  for (GItem* g : {static_cast<GItem*>(empty), collection, static_cast<GItem*>(div), divCopy}) g->Release();
  menu->ReleaseTree();
}

}  // namespace

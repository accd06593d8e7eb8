// The item property sheets: a tabbed modal dialog on the frame template of
// the configuration dialog library in which the user edits one menu entry.
// Every page edits the same item; a page writes its values into the item
// only when OK reaches it and its own checks pass, so a refusal keeps the
// sheet open and tells the user why. Callers that must not change an item
// on Cancel hand the sheet a clone.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "app/window/Dialog.h"
#include "app/window/DialogControls.h"
#include "app/window/PropertyPage.h"
#include "base/Char.h"
#include "hooklib/HookEventRecord.h"

class GItem;
class HotkeyEdit;
class FilePicker;
class BrowseButton;
struct WindowPosition;

// Template ids of the item pages in the configuration dialog library.
enum ItemPageTemplate : int {
  kIconPageTemplate = 2,
  kExecutablePageTemplate = 3,
  kPositionPageTemplate = 4,
  kSubMenuPageTemplate = 6,
  kSubitemFlagsPageTemplate = 8,
  kDirectoryPageTemplate = 5,
  kFilterPageTemplate = 17,
  kItemSheetFrameTemplate = 7,
  kCommandPageTemplate = 15,
  kWindowSizeTemplate = 1,
};

// The box naming the configuration dialog library that is missing.
void ShowDialogLibraryMissing(HWND parent);

// Longest text a page stores in a field of the item.
constexpr int kItemFieldLimit = 1023;

// One page of an item sheet. It holds a counted reference to the edited
// item; its control objects are bound to the sheet's dialog (the page has
// no window of its own) and exist from OnInitDialog until OnRemoved or the
// end of the dialog.
class ItemPage : public ZPropertyPage {
public:
  explicit ItemPage(int templateId) { pageTemplateId = templateId; }
  ~ItemPage() override;

  // Replaces the edited item (counted) and shows it.
  void SetItem(GItem* newItem);
  // Replaces the edited item without showing it.
  void SetItemQuietly(GItem* newItem);
  // The control that takes the focus when the page comes first.
  virtual int FirstControl() const { return 0; }

  GItem* item = nullptr;

protected:
  // Whether the page's controls exist in a sheet that has a window.
  bool Live() const { return sheet && sheet->hwnd && pageIndex != -1; }
  // The text of a field of the sheet, at most kItemFieldLimit characters.
  std::string FieldText(int controlId) const;
  void ShowText(int controlId, const char* text) const;
  // The error box of a page: language text, caption language text 40
  // unless another caption is named.
  void Refuse(UINT textId, UINT captionId = 0) const;
  void Refuse(const std::string& text, UINT captionId = 0) const;
  // A check box's state as a setting: -1 (indeterminate), 0 or 1. A box
  // still showing what the page gave it keeps the setting it showed, so
  // that a two-state box does not turn an inherited -1 into 0 unasked.
  int ReadBox(int controlId, int shown) const;
  // The question of a page (Yes and No); whether the answer was Yes.
  bool AskYes(const std::string& text) const;
  // Drops a control object of the page from the sheet.
  template <class T>
  void Drop(T*& control) {
    if (control && sheet) sheet->RemoveControl(control);
    control = nullptr;
  }
};

// The framework of the item sheets. The pages are members of the derived
// sheet; it names them in tab order and in the orders in which they are
// set up, shown and validated.
class TabbedPropertyDialog : public ZModalDialog {
public:
  TabbedPropertyDialog(HWND parent, GItem* edited, uint32_t sheetHelpContext);
  ~TabbedPropertyDialog() override;

  void Init() override;                   // the pages get the item and their tabs
  void OnInitDialog(int zero) override;   // the pages' control objects
  int CanClose(int* id) override;         // the pages' checks on OK
  void AfterInit() override;              // the pages show the item
  void OnTimer(HWND window, UINT_PTR id) override;
  // Replaces the edited item and shows it on every page; 1.
  virtual int SetItem(GItem* newItem);

  // Runs the sheet modally; its result (1 for OK). A sheet whose dialog
  // library is missing has told the user so and answers 0.
  INT_PTR Run();

  GItem* item = nullptr;
  HMODULE library = nullptr;

protected:
  std::vector<ItemPage*> tabOrder, initOrder, dataOrder, validateOrder;

private:
  int focusTries_ = 0;
};

// ---------------------------------------------------------------- pages

// Label, command, parameters and working directory of a program entry.
class ExecutablePage : public ItemPage {
public:
  ExecutablePage() : ItemPage(kExecutablePageTemplate) {}
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;
  int FirstControl() const override { return 3102; }

  TextControl* label = nullptr;
  TextControl* command = nullptr;
  FilePicker* file = nullptr;
  TextControl* params = nullptr;
  TextControl* workDir = nullptr;
  BrowseButton* directory = nullptr;
};

// After a program was picked with the Executable page's file button: the
// label becomes the file name without its extension and the working
// directory the path before the file name.
void ExecutableAfterPick(const char* path, FilePicker* picker, TextControl* target);

// The Run dialog's page: command, parameters and working directory.
class CommandPage : public ItemPage {
public:
  CommandPage() : ItemPage(kCommandPageTemplate) {}
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;
  int FirstControl() const override { return 3103; }

  TextControl* command = nullptr;
  FilePicker* file = nullptr;
  TextControl* params = nullptr;
  TextControl* workDir = nullptr;
};

// How the window an item opens is shown: show state, normal rectangle,
// on top, virtual desktop and sticking. The page edits a working copy of
// the item's record, which Validate copies into the item (or, when it
// holds only defaults, drops the item's record).
class PositionPage : public ItemPage {
public:
  PositionPage() : ItemPage(kPositionPageTemplate) {}
  ~PositionPage() override;
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;
  int FirstControl() const override { return 4007; }
  // Whether the item is a submenu pinned as a Sticked Menu: its window is
  // never minimized or maximized, so those states are not offered.
  bool PinnedMenuOnly() const;

  WindowPosition* working = nullptr;
  RadioGroup* show = nullptr;
  ButtonControl* normalPosition = nullptr;
  ButtonControl* topmost = nullptr;
  RadioGroup* desktop = nullptr;
  TextControl* row = nullptr;
  TextControl* column = nullptr;
  ButtonControl* sticked = nullptr;
  ButtonControl* minPosition = nullptr;
  ButtonControl* maxPosition = nullptr;

private:
  void ApplyPinnedMenuRule();
  // Reads a desktop row or column field into target; 0 after the message.
  int ReadDesktopNumber(int controlId, int32_t& target);
  int shownTopmost_ = 0, shownSticked_ = 0;
};

// The window-size dialog: the user shows the normal rectangle by moving
// and sizing the dialog itself. OK takes its screen rectangle, "Default
// Size" (result 101) clears the rectangle, Cancel changes nothing.
class WindowSizeDialog : public ZModalDialog {
public:
  WindowSizeDialog(HWND parent, HMODULE module, WindowPosition* position);
  void OnInitDialog(int zero) override {}
  void AfterInit() override;
  int CanClose(int* id) override;
  void OnCommand(HWND window, int id, HWND control, int notification) override;

  WindowPosition* position = nullptr;
};

// The window picker of the Position page: until the left button, the
// right button or Esc, every mouse event is swallowed; the left button
// takes the cursor position as the minimized position, the right button
// clears it, Esc leaves it. The state: 0 picking, 1 Esc, 2 right, 3 left.
struct WindowPicker {
  WindowPosition* position = nullptr;
  volatile int state = 0;
};
// The picker's mouse callback, and the whole pick on a record.
uint32_t WindowPickerMouseEvent(uint32_t hookType, uintptr_t zero, HookEvent* event, uintptr_t object);
void RunWindowPicker(HWND owner, WindowPosition* position);

// The submenu of a menu file: its label (the section) and the menu file.
class SubMenuPage : public ItemPage {
public:
  SubMenuPage() : ItemPage(kSubMenuPageTemplate) {}
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;
  int FirstControl() const override { return 6101; }

  TextControl* file = nullptr;
  TextControl* label = nullptr;
  ButtonControl* select = nullptr;
};

class HierListModel;
class DialogItemList;
class InternalMNUSubItem;

// The Select Submenu dialog: the sections of a menu file, one entry each;
// OK points the edited submenu at the chosen one (a file of the
// configuration directory by its bare name).
class SelectSubmenuDialog : public ZModalDialog {
public:
  SelectSubmenuDialog(HWND parent, HMODULE module, GItem* edited);
  ~SelectSubmenuDialog() override;
  void OnInitDialog(int zero) override;
  void AfterInit() override;
  int CanClose(int* id) override;
  // Lists the sections of another menu file.
  void ListFile(const char* path);

  GItem* item = nullptr;  // counted
  HierListModel* model = nullptr;
  DialogItemList* list = nullptr;
  InternalMNUSubItem* root = nullptr;
};

// One entry of a ViewFlagList: a column of the item's class.
struct ViewFlagEntry {
  enum : int { Check = 1, Radio = 2, Checked = 4 };
  std::string caption;
  int bit = 0;
  int state = 0;
};

// An owner-drawn list box of check entries (independent) and radio entries
// (one of them checked), toggled by a press and release on the same entry.
// Parts mode (1) lists the parts the item's class can show, sort mode (0)
// its sort keys and options.
class ViewFlagList : public ListBoxControl {
public:
  ViewFlagList(ZDialog* dialog, int controlId, GItem* edited, int listMode);
  ~ViewFlagList() override;
  // Lists the item's columns afresh (the list is emptied first).
  void Fill();
  // The OR of the checked entries' bits, and of all entries' bits.
  int GetValue() override;
  uint32_t OfferedBits() const;
  void DrawEntry(HWND window, DRAWITEMSTRUCT* record) override;
  // Toggles entry i as a click does; repaints what changed.
  void Toggle(int i);
  // The entry under a point of the list box, -1 for none.
  int EntryAt(int x, int y) const;

  GItem* item = nullptr;
  int mode = 0;
  int pressedIndex = -1;
  std::vector<ViewFlagEntry*> entries;

private:
  void Clear();
  void RepaintEntry(int i) const;
};

// The presentation of a submenu: icon size, pin form, the tri-state flags,
// the parts shown in list windows and the sort rule.
class SubitemFlagsPage : public ItemPage {
public:
  SubitemFlagsPage() : ItemPage(kSubitemFlagsPageTemplate) {}
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;
  int FirstControl() const override { return 8011; }

  RadioGroup* iconSize = nullptr;
  RadioGroup* pinForm = nullptr;
  ButtonControl* boxes[6] = {};
  ViewFlagList* parts = nullptr;
  ViewFlagList* sort = nullptr;

private:
  int shown_[6] = {};
};

// The label and the directory of a directory submenu (or a command word
// with its argument: the drives, a shell folder, a named shell directory).
class DirectoryPage : public ItemPage {
public:
  DirectoryPage() : ItemPage(kDirectoryPageTemplate) {}
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;
  int FirstControl() const override { return 5102; }

  TextControl* label = nullptr;
  TextControl* directory = nullptr;
  BrowseButton* browse = nullptr;
};

// The filter of a directory submenu: pattern, kinds of entries and the
// attributes that must be set or are ignored.
class FilterPage : public ItemPage {
public:
  FilterPage() : ItemPage(kFilterPageTemplate) {}
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;

  TextControl* pattern = nullptr;
  CheckGroup* attributes = nullptr;
  ButtonControl* boxes[6] = {};

private:
  int shown_[6] = {};
  int shownSet_ = 0, shownMixed_ = 0;
};

// The item's own icons: the unselected and the selected one, each as a
// file, a blank and an index ("" for none of its own).
class IconPage : public ItemPage {
public:
  IconPage() : ItemPage(kIconPageTemplate) {}
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;
  int FirstControl() const override { return 2007; }

  TextControl* up = nullptr;
  TextControl* down = nullptr;
  PictureControl* upPicture = nullptr;
  PictureControl* downPicture = nullptr;
  ButtonControl* selectUp = nullptr;
  ButtonControl* selectDown = nullptr;
};

// 1 when the icon text is empty or names an icon that loads; otherwise a
// box (over the owner's parent, else the owner) tells why, and 0.
int CheckIconText(HWND owner, const char* text);

// The Select Icon dialog: the icons of a file, of the program, of the
// shell's icon library or of the program manager, one entry each; OK
// writes the chosen one into the item's unselected (which 0) or selected
// (which 1) icon, the first entry taking the icon away.
class SelectIconDialog : public ZModalDialog {
public:
  SelectIconDialog(HWND parent, HMODULE module, GItem* edited, int which);
  ~SelectIconDialog() override;
  void OnInitDialog(int zero) override;
  void AfterInit() override;
  int CanClose(int* id) override;
  // Lists the icons of another file.
  void ListFile(const char* file);

  GItem* item = nullptr;
  int which = 0;
  HierListModel* model = nullptr;
  DialogItemList* list = nullptr;
  InternalMNUSubItem* root = nullptr;
};

// The "Hotkey" page of the item property sheets: the global hotkey of the
// one item the sheet edits. A key entered is stored in HOTKEYS.INI once the
// entry is (StageHotkeyChange), in place of the code the entry had; no key
// entered leaves an item's hotkey as it is.
class HotkeyItemPage : public ItemPage {
public:
  // itemCell, when given: a cell holding the item to edit (read when the
  // page shows and validates); else the item the sheet gives the page.
  explicit HotkeyItemPage(GItem** itemCell = nullptr);
  void OnInitDialog(int zero) override;
  void OnRemoved() override {}
  // Shows the item's hotkey; 0 without a global hotkey table.
  int OnDataChanged() override;
  // Stages a key entered for the item; accepts in every case (a hotkey
  // file that refuses the change is named with the reason).
  int Validate() override;

  GItem* Item() const { return itemCell ? *itemCell : item; }

  GItem** itemCell = nullptr;
  int32_t openedCode = 0;  // the item's code when the page showed it
  HotkeyEdit* global = nullptr;
  HotkeyEdit* local = nullptr;
};

// ---------------------------------------------------------------- sheets

// The sheet of a program entry: Executable, Position, Icon and Hotkey.
class INIItemSheet : public TabbedPropertyDialog {
public:
  INIItemSheet(HWND parent, GItem* edited);
  ExecutablePage executable;
  PositionPage position;
  IconPage icon;
  HotkeyItemPage hotkey;
};

// The sheet of a menu-file submenu: SubMenu, Subitem flags, Position,
// Icon and Hotkey.
class SubINIItemSheet : public TabbedPropertyDialog {
public:
  SubINIItemSheet(HWND parent, GItem* edited);
  SubMenuPage subMenu;
  SubitemFlagsPage flags;
  PositionPage position;
  IconPage icon;
  HotkeyItemPage hotkey;
};

// The sheet of a directory submenu (also the drives and a shell folder).
class SubDirItemSheet : public TabbedPropertyDialog {
public:
  SubDirItemSheet(HWND parent, GItem* edited);
  DirectoryPage directory;
  FilterPage filter;
  SubitemFlagsPage flags;
  PositionPage position;
  IconPage icon;
  HotkeyItemPage hotkey;
};

// The Run dialog: a program typed to be started now.
class RunItemSheet : public TabbedPropertyDialog {
public:
  RunItemSheet(HWND parent, GItem* edited);
  void OnInitDialog(int zero) override;
  void AfterInit() override;
  CommandPage command;
  PositionPage position;
};

// The Link sheet: the property sheet of an entry that stands for a shortcut
// file. The Link page edits the shortcut's name, target, parameters and
// working directory; a reduced Position page its show state, a reduced Icon
// page its icon, and the Hotkey page its global hotkey. OK moves the file
// to its new name and writes the shortcut; Cancel touches nothing.
#pragma once
#include <windows.h>
#include <string>
#include "config/ItemSheet.h"
#include "shell/Shortcuts.h"

constexpr int kLinkPageTemplate = 16;

// Name, target, parameters and working directory of a shortcut. It edits
// the entry (its label) and the sheet's shortcut record.
class LinkPage : public ItemPage {
public:
  LinkPage() : ItemPage(kLinkPageTemplate) {}
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;
  int FirstControl() const override { return 3102; }

  ShortcutInfo* shortcut = nullptr;  // the sheet's
  TextControl* directory = nullptr;
  TextControl* name = nullptr;
  TextControl* command = nullptr;
  FilePicker* file = nullptr;
  TextControl* params = nullptr;
  TextControl* workDir = nullptr;
  BrowseButton* browse = nullptr;
};

class LinkSheet : public TabbedPropertyDialog {
public:
  LinkSheet(HWND parent, GItem* edited);
  void OnInitDialog(int zero) override;
  void AfterInit() override;
  int CanClose(int* id) override;
  int SetItem(GItem* newItem) override;

  // The path the entry's shortcut gets for its label: in the directory of
  // its file (for a new one, its directory menu's), ".lnk" appended unless
  // the name ends so; empty when there is no directory to put it in.
  std::string NewLinkPath() const;
  // The same, however long (empty without a directory).
  std::string LinkPathFor() const;

  // Writes the shortcut (SaveShortcut); tests put a failing writer here.
  static int (*saveShortcut)(ShortcutInfo* record);

  LinkPage link;
  PositionPage position;
  IconPage icon;
  HotkeyItemPage hotkey;
  ShortcutInfo shortcut = {};
  ShortcutInfo opened = {};  // the shortcut as the sheet found it
  std::string oldLinkPath;
  std::string openedLabel;
};

// The sheet of an internal command entry: the Internals page chooses the
// command from the list of all commands and edits the label and the
// parameters; the further pages depend on the command chosen. Choosing
// another command edits a copy of that command's entry: the item the
// caller gave stays the caller's.
#pragma once
#include <windows.h>
#include "config/ItemSheet.h"
#include "menuview/ItemTreeList.h"

constexpr int kInternalsPageTemplate = 9;

class InternalItemSheet;

// The drop-down list of the commands: a choice goes to the sheet.
class CommandList : public ItemTreeList {
public:
  CommandList(ZDialog* dialog, int controlId, ItemTreeListModel* model, InternalItemSheet* owner);
  int OnSelChange() override;

  InternalItemSheet* sheetOwner = nullptr;
};

class InternalsPage : public ItemPage {
public:
  InternalsPage() : ItemPage(kInternalsPageTemplate) {}
  ~InternalsPage() override;
  void OnInitDialog(int zero) override;
  void OnRemoved() override;
  int OnDataChanged() override;
  int Validate() override;
  int FirstControl() const override { return 9001; }

  InternalItemSheet* owner = nullptr;
  TextControl* label = nullptr;
  CommandList* commands = nullptr;
  TextControl* params = nullptr;
  TextControl* description = nullptr;
  ItemTreeListModel* model = nullptr;  // one counted reference
  GItem* root = nullptr;

private:
  void ReleaseModel();
};

class InternalItemSheet : public TabbedPropertyDialog {
public:
  InternalItemSheet(HWND parent, GItem* edited);
  ~InternalItemSheet() override;
  void Init() override;
  void OnInitDialog(int zero) override;
  void AfterInit() override;
  int CanClose(int* id) override;
  // Edits the item on the pages its command has (its SetItem).
  int SetItem(GItem* newItem) override;
  // The list's choice: a detached copy of the chosen entry is edited.
  void OnCommandChosen();
  // The description text of a command (with its parameters).
  static UINT DescriptionOf(const GItem* command);

  InternalsPage internals;
  SubitemFlagsPage flags;
  PositionPage position;
  IconPage icon;
  HotkeyItemPage hotkey;
  // The last copy a choice made (counted), or null while the given item
  // is edited.
  GItem* chosen = nullptr;

private:
  void ShowPage(ItemPage* page, GItem* newItem);
};

// The SubMenu page of a menu-file submenu's sheet and the Select Submenu
// dialog it opens.
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Texts.h"
#include "app/window/BrowseButtons.h"
#include "commands/CommandItems.h"
#include "config/ItemSheet.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListModel.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

namespace {
enum : int {
  kFileField = 6101,
  kLabelField = 6102,
  kSelectButton = 6103,
  kSectionList = 101,
  kShellIcons = 102,
  kInternalIcons = 103,
  kProgmanIcons = 104,
  kOtherFile = 106,
};
constexpr int kSelectSubmenuTemplate = 24;
constexpr uint32_t kSelectSubmenuHelp = 30;
constexpr uint32_t kSelectSubmenuTips = 4;

class SelectSubmenuButton : public ButtonControl {
public:
  SelectSubmenuButton(ZDialog* dialog, SubMenuPage* page) : ButtonControl(dialog, kSelectButton, 0), page_(page) {}
  // The dialog writes its choice straight into the page's item. The inner block ends the dialog,
  // and with it the dialog's reference on the item, before OnDataChanged shows the new label and
  // file.
  void OnClick() override {
    if (!page_->item || !dialog || !dialog->hwnd) return;
    {
      SelectSubmenuDialog chooser(dialog->hwnd, dialog->templateModule, page_->item);
      chooser.DoModal();
    }
    page_->OnDataChanged();
  }

private:
  SubMenuPage* page_;
};

// Finds the dialog through the picker that calls back. An empty path, or a picker that sits on
// another kind of dialog, is ignored.
void MenuFilePicked(const char* path, FilePicker* picker, TextControl*) {
  if (!path || !*path || !picker) return;
  if (auto* chooser = dynamic_cast<SelectSubmenuDialog*>(picker->dialog)) chooser->ListFile(path);
}
}  // namespace

// ---------------------------------------------------------------- the page

void SubMenuPage::OnInitDialog(int) {
  if (file) return;
  file = new TextControl(sheet, kFileField);
  label = new TextControl(sheet, kLabelField);
  select = new SelectSubmenuButton(sheet, this);
}

void SubMenuPage::OnRemoved() {
  Drop(file);
  Drop(label);
  Drop(select);
}

int SubMenuPage::OnDataChanged() {
  if (!file || !item || !Live()) return 1;
  // A new submenu is defined in the menu file of the menu it goes into.
  if (item->Cmd.IsEmpty()) {
    // This default goes into the item itself, not just into the field: the containing menu's file
    // first, else that of NewItemTargetMenu. With neither, the field stays empty and Validate
    // refuses it until it is filled.
    if (item->Container) item->Cmd = item->Container->Cmd;
    else if (NewItemTargetMenu) item->Cmd = NewItemTargetMenu->Cmd;
  }
  file->SetText(item->Cmd.c_str());
  char text[260];
  // The default label is only shown here; the item's own label stays empty until Validate takes
  // over the field.
  label->SetText(item->Label.IsEmpty() ? LoadLanguageText(IDL_NEW_SUBMENU_LABEL, text, sizeof text)
                                       : item->Label.c_str());
  return 1;
}

int SubMenuPage::Validate() {
  if (!file || !item || !Live()) return 1;
  const std::string labelText = FieldText(kLabelField), fileText = FieldText(kFileField);
  // Both fields are checked before either is written, so a refusal leaves the item as it was.
  if (labelText.empty() || fileText.empty()) {
    Refuse(IDL_SUBMENU_FIELD_EMPTY);
    return 0;
  }
  item->Label = labelText.c_str();
  item->Cmd = fileText.c_str();
  return 1;
}

// ---------------------------------------------------------------- Select Submenu

SelectSubmenuDialog::SelectSubmenuDialog(HWND parent, HMODULE module, GItem* edited)
    : ZModalDialog(App.hInstance, module, kSelectSubmenuTemplate, parent), item(edited) {
  helpContext = kSelectSubmenuHelp;
  tooltipTableId = kSelectSubmenuTips;
  // The destructor gives this reference back, so the item lives at least as long as the dialog.
  if (item) item->AddRef();
}

SelectSubmenuDialog::~SelectSubmenuDialog() {
  // The model was built on root, so it is released before root.
  if (model) model->Release();
  model = nullptr;
  if (root) root->Release();
  root = nullptr;
  if (item) item->Release();
  item = nullptr;
}

void SelectSubmenuDialog::OnInitDialog(int) {
  if (root) return;
  char caption[260], command[64];
  SetWindowTextA(hwnd, LoadLanguageText(IDL_SUBMENU_LIST_TITLE, caption, sizeof caption));
  auto* picker = new FilePicker(this, kOtherFile, nullptr, FilePicker::MenuFiles);
  picker->initialDirectory = Config.ConfigDir;
  picker->callback = MenuFilePicked;
  // The root entry carries the menu file to list as its parameter. It starts with the file the
  // edited item names, and ListFile later puts another path in its place.
  root = new InternalMNUSubItem(caption, LoadProgramText(IDS_MNU_LISTSUBMENUS, command, sizeof command),
                                item ? item->Cmd.c_str() : "", 0);
  model = new HierListModel(root, &GlobalDrawStyle, nullptr);
  list = new DialogItemList(this, kSectionList, model, 0);
  for (const int id : {kInternalIcons, kShellIcons, kProgmanIcons})
    if (HWND button = GetDlgItem(hwnd, id)) ShowWindow(button, SW_HIDE);
}

void SelectSubmenuDialog::AfterInit() {
  if (model) model->Expand(-1, root);
}

void SelectSubmenuDialog::ListFile(const char* path) {
  if (!root || !model || !path) return;
  // The path has to be in root before the refresh, which works from root.
  root->Params = path;
  model->Refresh(-1, 1);
}

// Never keeps the dialog open, as each path returns 1. OK without a selection closes with the item
// unchanged and the answer still IDOK; a selected row without an item turns the answer into
// IDCANCEL.
int SelectSubmenuDialog::CanClose(int* id) {
  if (*id != IDOK || !item || !model) return 1;
  const int s = model->SelectedIndex();
  if (s < 0) return 1;
  GItem* chosen = model->ItemAt(s);
  if (!chosen) {
    *id = IDCANCEL;
    return 1;
  }
  item->Label = chosen->Label;
  // With C:\conf as ConfigDir, C:\conf\menu.rc has its last backslash at index 7; the part before
  // it matches in any letter case, so Cmd becomes menu.rc. For C:\conf\sub\menu.rc the part is
  // C:\conf\sub, and Cmd keeps the full path.
  const std::string path = chosen->Cmd.c_str();
  const size_t slash = path.rfind('\\');
  // A file of the configuration directory is named by its bare name.
  if (slash != std::string::npos && lstrcmpiA(path.substr(0, slash).c_str(), Config.ConfigDir.c_str()) == 0)
    item->Cmd = path.substr(slash + 1).c_str();
  else
    item->Cmd = path.c_str();
  return 1;
}

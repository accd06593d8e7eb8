// The Icon page of the item sheets and the Select Icon dialog it opens.
#include <cstdlib>
#include <string>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/window/BrowseButtons.h"
#include "base/MsgBox.h"
#include "commands/CommandItems.h"
#include "config/ItemSheet.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/FileIcons.h"

namespace {
// The 2000s are controls of the page and live in the sheet's window; the 100s belong to the Select
// Icon dialog.
enum : int {
  kUpField = 2007,
  kDownField = 2008,
  kSelectUp = 2009,
  kSelectDown = 2010,
  kUpPicture = 2013,
  kDownPicture = 2014,
  kIconList = 101,
  kShellIcons = 102,
  kInternalIcons = 103,
  kProgmanIcons = 104,
  kOtherFile = 106,
};
constexpr int kSelectIconTemplate = 24;
constexpr uint32_t kSelectIconHelp = 40;
constexpr uint32_t kSelectIconTips = 3;

// The text is copied into the returned string before the local buffer goes, so callers may join
// several texts in one expression.
std::string Language(UINT id) {
  char text[1024];
  return LoadLanguageText(id, text, sizeof text);
}

// The name that stands in the place of a file when the program's own icons are meant. It is
// compared by exact string equality, so another spelling or case is treated as a path.
std::string InternalIconName() {
  char name[64];
  return LoadProgramText(IDS_INTERNAL_ICON, name, sizeof name);
}

// An icon text split into its file and index.
struct IconText {
  std::string file;
  int index = 0;
  int hasIndex = 0;
  // Used in the error message, where the number 3 would not show the user what was typed.
  std::string typedIndex;  // the index as it was typed ("+3", "007")
  explicit IconText(const std::string& text) {
    // Holds the longest text FieldText can return, with its terminating zero.
    char buffer[kItemFieldLimit + 1];
    index = PictureControl::SplitFileAndIndex(text.c_str(), buffer, sizeof buffer, &hasIndex);
    file = buffer;
    // The index is what follows the last blank: a text ending in " +3" gives "+3". Without a
    // blank, rfind returns npos, npos + 1 wraps to 0 and the whole text is taken.
    if (hasIndex) typedIndex = text.substr(text.rfind(' ') + 1);
  }
};

// Opens the Select Icon dialog for one of the page's two icons: 0 the unselected one, 1 the
// selected one.
class SelectIconButton : public ButtonControl {
public:
  SelectIconButton(ZDialog* dialog, int id, IconPage* page, int which)
      : ButtonControl(dialog, id, 0), page_(page), which_(which) {}
  void OnClick() override {
    if (!page_->item || !dialog || !dialog->hwnd) return;
    {
      SelectIconDialog chooser(dialog->hwnd, dialog->templateModule, page_->item, which_);
      // The result is not needed: on OK the dialog has already written the icon into the item.
      chooser.DoModal();
    }
    // Runs after Cancel too and fills both fields from the item again.
    page_->OnDataChanged();
  }

private:
  IconPage* page_;
  int which_;
};

// A button of the Select Icon dialog that lists one source of icons.
class IconSourceButton : public ButtonControl {
public:
  IconSourceButton(SelectIconDialog* dialog, int id) : ButtonControl(dialog, id, 0), chooser_(dialog) {}
  // Builds the path of the source and hands it to ListFile. The directory and the program text are
  // joined as they are, so the separator has to come with the text.
  void OnClick() override {
    std::string file;
    char dir[MAX_PATH] = "", name[64];
    if (controlId == kInternalIcons) {
      file = InternalIconName();
    } else if (App.isWindows4) {
      if (controlId == kShellIcons) GetSystemDirectoryA(dir, sizeof dir);
      else GetWindowsDirectoryA(dir, sizeof dir);
      file = std::string(dir) + LoadProgramText(controlId == kShellIcons ? IDS_SHELL32_DLL : IDS_EXPLORER_EXE_PATH, name,
                                                sizeof name);
    } else {
      GetWindowsDirectoryA(dir, sizeof dir);
      file = std::string(dir) + LoadProgramText(controlId == kShellIcons ? IDS_MORICONS_DLL : IDS_PROGMAN_EXE_PATH, name,
                                                sizeof name);
    }
    chooser_->ListFile(file.c_str());
  }

private:
  SelectIconDialog* chooser_;
};

// The picker knows its dialog only by the base type, hence the cast; a picker in another kind of
// dialog, or an empty path, changes nothing.
void IconFilePicked(const char* path, FilePicker* picker, TextControl*) {
  if (!path || !*path || !picker) return;
  if (auto* chooser = dynamic_cast<SelectIconDialog*>(picker->dialog)) chooser->ListFile(path);
}
}  // namespace

// ---------------------------------------------------------------- the check

int CheckIconText(HWND owner, const char* text) {
  // An empty field means no icon of its own, which is a valid choice.
  if (!text || !*text) return 1;
  const IconText icon(text);
  std::string message;
  // The internal name is no file on disk, so it is let through before the existence check.
  if (icon.file == InternalIconName() || FileOrMemberExists(icon.file.c_str())) {
    // Loading the icon is the real test of the index: a file may exist and still have no icon at
    // that place.
    HICON loaded = LoadFileIcon(icon.file.c_str(), icon.index);
    if (loaded) {
      DestroyIcon(loaded);  // a copy of the program's own, or taken from the file
      return 1;
    }
    message = Language(IDL_ICON_NOT_IN_FILE) + icon.file + Language(IDL_ICON_NOT_IN_FILE2);
    if (icon.hasIndex) message += icon.typedIndex;
  } else {
    message = Language(IDL_ICON_FILE_MISSING) + icon.file + Language(IDL_ICON_FILE_MISSING2);
  }
  HWND parent = owner ? GetParent(owner) : nullptr;
  AppMessageBox(parent ? parent : owner, message.c_str(), Language(IDL_TITLE).c_str(), MB_ICONHAND | MB_TOPMOST);
  return 0;
}

// ---------------------------------------------------------------- the page

void IconPage::OnInitDialog(int) {
  // The first control object doubles as the mark that the page is set up. OnRemoved clears it, so
  // a page put back into a sheet gets its controls anew.
  if (up) return;
  up = new TextControl(sheet, kUpField);
  upPicture = new PictureControl(sheet, kUpPicture);
  selectUp = new SelectIconButton(sheet, kSelectUp, this, 0);
  down = new TextControl(sheet, kDownField);
  downPicture = new PictureControl(sheet, kDownPicture);
  selectDown = new SelectIconButton(sheet, kSelectDown, this, 1);
}

// Drop also nulls each pointer; OnDataChanged and Validate test up before they touch the controls.
void IconPage::OnRemoved() {
  Drop(up);
  Drop(upPicture);
  Drop(selectUp);
  Drop(down);
  Drop(downPicture);
  Drop(selectDown);
}

int IconPage::OnDataChanged() {
  if (!up || !item || !Live()) return 1;
  upPicture->SetBackground(GetSysColor(COLOR_BTNFACE));
  downPicture->SetBackground(GetSysColor(COLOR_BTNFACE));
  char location[MAX_PATH + 16];
  int index = 0;
  // Null when the item has no icons of its own; both states are then shown from the item's kind.
  const ItemIcons* icons = item->ItemIcons;
  // One state: the own icon when there is one, else what the item's kind
  // shows (icon 0 of the command when it shows none).
  auto show = [&](TextControl* field, PictureControl* picture, const Char* file, int ownIndex, int selected) {
    if (file && !file->IsEmpty()) {
      // File "a.dll" with index 3 is shown as "a.dll 3", the form that IconText splits again in
      // Validate.
      field->SetText((std::string(file->c_str()) + " " + std::to_string(ownIndex)).c_str());
      picture->SetIconFromFile(file->c_str(), ownIndex);
      return;
    }
    // The field stays empty although a picture may follow: an inherited icon is only shown, and
    // Validate must not store it as the item's own.
    field->SetText("");
    location[0] = 0;
    if (item->GetIconLocation(location, &index, selected)) picture->SetIconFromFile(location, index);
    else if (!selected) picture->SetIconFromFile(item->Cmd.c_str(), 0);
    else picture->DropPicture();
  };
  show(up, upPicture, icons ? &icons->IconUpFile : nullptr, icons ? icons->IconUpIndex : 0, 0);
  show(down, downPicture, icons ? &icons->IconDownFile : nullptr, icons ? icons->IconDownIndex : 0, 1);
  return 1;
}

int IconPage::Validate() {
  if (!up || !item || !Live()) return 1;
  const std::string upText = FieldText(kUpField), downText = FieldText(kDownField);
  // Both texts are checked before anything is written, so a refusal of the second leaves the
  // item's icons as they were. The first refusal ends the check, and the user sees one box.
  if (!CheckIconText(sheet->hwnd, upText.c_str()) || !CheckIconText(sheet->hwnd, downText.c_str())) return 0;
  if (upText.empty()) {
    // No unselected icon: no icons of its own at all.
    delete item->ItemIcons;
    // A null record is how the rest of this code recognizes an item without own icons; the pointer
    // must not outlive the record.
    item->ItemIcons = nullptr;
    return 1;
  }
  if (!item->ItemIcons) item->ItemIcons = new ItemIcons;
  const IconText upIcon(upText);
  item->ItemIcons->IconUpFile = upIcon.file.c_str();
  item->ItemIcons->IconUpIndex = upIcon.index;
  if (downText.empty()) {
    // The record stays because of the unselected icon; an empty file name marks the selected state
    // as having none.
    item->ItemIcons->IconDownFile.Clear();
    item->ItemIcons->IconDownIndex = 0;
  } else {
    const IconText downIcon(downText);
    item->ItemIcons->IconDownFile = downIcon.file.c_str();
    item->ItemIcons->IconDownIndex = downIcon.index;
  }
  return 1;
}

// ---------------------------------------------------------------- Select Icon

SelectIconDialog::SelectIconDialog(HWND parent, HMODULE module, GItem* edited, int whichIcon)
    : ZModalDialog(App.hInstance, module, kSelectIconTemplate, parent), item(edited), which(whichIcon) {
  helpContext = kSelectIconHelp;
  tooltipTableId = kSelectIconTips;
}

// The model was built on root and lets go of it first. The edited item is not released, as no
// reference was taken: the page that opened the dialog holds one while it runs.
SelectIconDialog::~SelectIconDialog() {
  if (model) model->Release();
  model = nullptr;
  if (root) root->Release();
  root = nullptr;
}

void SelectIconDialog::OnInitDialog(int) {
  if (root) return;
  new IconSourceButton(this, kShellIcons);
  new IconSourceButton(this, kInternalIcons);
  new IconSourceButton(this, kProgmanIcons);
  auto* file = new FilePicker(this, kOtherFile, nullptr, FilePicker::IconFiles);
  file->callback = IconFilePicked;
  char label[260], command[64];
  // The root entry stands for the source being listed: its IconUpFile names the file whose icons
  // become the entries.
  root = new InternalMNUSubItem(LoadLanguageText(IDL_ICON_LIST_TITLE, label, sizeof label),
                                LoadProgramText(IDS_MNU_LISTICONS, command, sizeof command), "", 0);
  root->ItemIcons = new ItemIcons;
  if (const ItemIcons* own = item ? item->ItemIcons : nullptr) {
    root->ItemIcons->IconUpFile = which ? own->IconDownFile : own->IconUpFile;
    // The item has icons, but none for this state: the list starts with the program's own.
    if (root->ItemIcons->IconUpFile.IsEmpty()) root->ItemIcons->IconUpFile = InternalIconName().c_str();
  } else if (item) {
    char location[MAX_PATH + 16] = "";
    int index = 0;
    // Without own icons the list starts with the file the item's kind takes its unselected icon
    // from, for either state. The index is not used; if no location is found, the file name stays
    // empty.
    if (item->GetIconLocation(location, &index, 0)) root->ItemIcons->IconUpFile = location;
  }
  if (!root->SubItemFlags) root->SubItemFlags = new SubItemFlags;
  root->SubItemFlags->SetDefaults();
  root->SubItemFlags->iIconSize = 32;
  root->SubItemFlags->bShowWithIcons = 1;
  root->SubItemFlags->bShowWithText = 1;
  model = new HierListModel(root, &GlobalDrawStyle, nullptr);
  list = new DialogItemList(this, kIconList, model, 0);
}

void SelectIconDialog::AfterInit() {
  if (model) model->Expand(-1, root);
}

// Changes the source under the same root and has the model build its entries again. Nothing is
// written to the item before OK.
void SelectIconDialog::ListFile(const char* file) {
  if (!root || !model || !file) return;
  root->ItemIcons->IconUpFile = file;
  model->Refresh(-1, 1);
}

int SelectIconDialog::CanClose(int* id) {
  if (*id != IDOK || !item || !model || !root) return 1;
  const int s = model->SelectedIndex();
  // OK without a selected entry closes the dialog and leaves the item alone.
  if (s < 0) return 1;
  // A reference to the item's own pointer, so that the delete, the null and the new below take
  // effect in the item.
  ItemIcons*& icons = item->ItemIcons;
  if (s == 0) {
    // The first entry: no icon of its own for this state.
    const Char& other = which ? (icons ? icons->IconUpFile : Char()) : (icons ? icons->IconDownFile : Char());
    // With the other state empty too, the whole record goes, and the item counts as having no
    // icons of its own. Otherwise only this state is cleared and the other keeps its icon.
    if (icons && other.IsEmpty()) {
      delete icons;
      icons = nullptr;
    } else if (icons) {
      (which ? icons->IconDownFile : icons->IconUpFile).Clear();
      (which ? icons->IconDownIndex : icons->IconUpIndex) = 0;
    }
    return 1;
  }
  if (!icons) icons = new ItemIcons;
  const std::string file = root->ItemIcons->IconUpFile.c_str();
  // Entry 0 is "no icon", so a file's icons start at entry 1 and entry 4 means index 3. For the
  // internal icons the entry number is itself the index: entry 4 means index 4.
  const int index = file == InternalIconName() ? s : s - 1;
  (which ? icons->IconDownFile : icons->IconUpFile) = file.c_str();
  (which ? icons->IconDownIndex : icons->IconUpIndex) = index;
  return 1;
}

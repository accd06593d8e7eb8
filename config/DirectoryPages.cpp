// The Directory and Filter pages of a directory submenu's sheet.
#include <cctype>
#include <cstdlib>
#include <string>
#include "app/Texts.h"
#include "app/window/BrowseButtons.h"
#include "base/FileBasics.h"
#include "base/ModuleText.h"
#include "config/ConfigSheet.h"
#include "config/ItemSheet.h"
#include "items/GItem.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"
#include "shell/PathResolution.h"
#include "shell/ShellFolders.h"

namespace {
// Edits a directory submenu's entry on two pages: one for its label and directory text, one for
// the filter stored with it. OnInitDialog makes the controls, OnDataChanged fills them from the
// entry, Validate writes them back and OnRemoved drops them. The directory field shows Cmd and
// Params as one text, which Validate has to split again. The filter's Validate compares with what
// OnDataChanged noted, so the page must have been filled before it is read.
enum : int {
  kLabelField = 5102,
  kDirectoryField = 5103,
  kBrowseButton = 106,
  kPatternField = 5104,
};
// The filter's two-state and three-state boxes, in the order of
// FilterPage::boxes.
constexpr int kFilterBoxes[6] = {5021, 5020, 5107, 5108, 5105, 5137};

std::string Program(UINT id) {
  char text[260];
  return LoadProgramText(id, text, sizeof text);
}
std::string Language(UINT id) {
  char text[1024];
  return LoadLanguageText(id, text, sizeof text);
}
}  // namespace

// ---------------------------------------------------------------- Directory

void DirectoryPage::OnInitDialog(int) {
  if (label) return;
  label = new TextControl(sheet, kLabelField);
  directory = new TextControl(sheet, kDirectoryField);
  browse = new BrowseButton(sheet, kBrowseButton, nullptr, directory);
}

void DirectoryPage::OnRemoved() {
  Drop(label);
  Drop(directory);
  Drop(browse);
}

int DirectoryPage::OnDataChanged() {
  if (!label || !item || !Live()) return 1;
  label->SetText(item->Label.c_str());
  std::string text = item->Cmd.c_str();
  // Params "0" is left out because Validate stores it for a shell folder word typed without an
  // argument; the field then shows the word alone, as it was typed.
  if (!item->Params.IsEmpty() && std::string(item->Params.c_str()) != "0") text += " " + std::string(item->Params.c_str());
  directory->SetText(text.c_str());
  return 1;
}

int DirectoryPage::Validate() {
  if (!label || !item || !Live()) return 1;
  // Both fields are read and tested before the entry is touched, so a refusal, answered with 0,
  // leaves it as it was.
  const std::string labelText = FieldText(kLabelField), dirText = FieldText(kDirectoryField);
  if (labelText.empty()) {
    Refuse(IDL_DIR_LABEL_EMPTY);
    return 0;
  }
  if (dirText.empty()) {
    Refuse(IDL_DIR_EMPTY);
    return 0;
  }
  const std::string shellDir = Program(IDS_MNU_SHELLDIR), shellFolder = Program(IDS_MNU_SHELLFOLDER),
                    drives = Program(IDS_MNU_DRIVES);
  // The text before the last blank serves only the search for a command word. "C:\My Files" gives
  // the head "C:\My", but the test of the directory below still takes the whole text.
  const size_t blank = dirText.rfind(' ');
  const std::string head = blank == std::string::npos ? dirText : dirText.substr(0, blank);
  const bool commandWord = head.find(shellDir) != std::string::npos || head.find(shellFolder) != std::string::npos ||
                           std::string(item->Cmd.c_str()) == drives;
  if (!commandWord) {
    // A plain path is tested whole, blanks and all; a command word with its
    // argument is not tested.
    Char path(dirText.c_str());
    // Only this copy is resolved, for the test and the message; the entry stores the text as
    // typed.
    ResolveItemPath(path);
    if (!DirectoryExists(path.c_str())) {
      Refuse(Language(IDL_DIR_MISSING) + path.c_str() + Language(IDL_DIR_MISSING2));
      return 0;
    }
  }
  item->Label = labelText.c_str();
  item->Cmd = dirText.c_str();
  // Cleared first, so that a plain path leaves no old argument behind. Only the command words
  // below fill it again.
  item->Params.Clear();
  std::string cmd = dirText;
  if (cmd.find(shellFolder) != std::string::npos) {
    // The first blank parts the word from its argument: the word followed by " 17" gives Params
    // "17", and the word alone gives "0".
    const size_t space = cmd.find(' ');
    if (space == std::string::npos) {
      item->Params = "0";
    } else {
      item->Cmd = cmd.substr(0, space).c_str();
      item->Params = cmd.substr(space + 1).c_str();
    }
    // Csidl follows Params only when these begin with a digit; with other text it keeps its
    // number. The cast to unsigned char is needed because isdigit is undefined for negative char
    // values.
    auto* folder = dynamic_cast<GShellFolder*>(item);
    if (folder && item->TypeCode == ItemTypeGShellFolder && std::isdigit(static_cast<unsigned char>(item->Params.c_str()[0])))
      folder->Csidl = std::atoi(item->Params.c_str());
  } else if (cmd.find(Program(IDS_MNU_SHELLDIR_BLANK)) == std::string::npos) {
    // Split only if everything before the last blank is exactly the drives word. "C:\My Files"
    // therefore stays whole in Cmd with empty Params.
    const size_t last = cmd.rfind(' ');
    if (last != std::string::npos && cmd.substr(0, last) == drives) {
      item->Cmd = drives.c_str();
      item->Params = cmd.substr(last + 1).c_str();
    }
  }
  return 1;
}

// ---------------------------------------------------------------- Filter

void FilterPage::OnInitDialog(int) {
  if (pattern) return;
  pattern = new TextControl(sheet, kPatternField);
  attributes = new CheckGroup(sheet, -1, 0, CheckGroup::kCheckedFirst);
  attributes->AddButton(5131, FILE_ATTRIBUTE_READONLY);
  attributes->AddButton(5133, FILE_ATTRIBUTE_HIDDEN);
  attributes->AddButton(5134, FILE_ATTRIBUTE_SYSTEM);
  attributes->AddButton(5135, FILE_ATTRIBUTE_DIRECTORY);
  attributes->AddButton(5132, FILE_ATTRIBUTE_ARCHIVE);
  // One index serves boxes, kFilterBoxes and shown_, here and in the methods below.
  for (int i = 0; i < 6; ++i) boxes[i] = new ButtonControl(sheet, kFilterBoxes[i], 0);
  // A shell folder lists what the shell gives: nothing to filter.
  if (item && item->TypeCode == ItemTypeGShellFolder) {
    pattern->Enable(0, this);
    attributes->EnableAll(0, this);
    for (ButtonControl* box : boxes) box->Enable(0, this);
  }
}

void FilterPage::OnRemoved() {
  Drop(pattern);
  Drop(attributes);
  // The loop variable is a reference, so that Drop gets the array's own pointer and not a copy.
  for (ButtonControl*& box : boxes) Drop(box);
}

int FilterPage::OnDataChanged() {
  SubDirFilterInfo* f = item ? GetDirFilterInfo(item) : nullptr;
  if (!pattern || !f || !Live()) return 1;
  pattern->SetText(f->Pattern.c_str());
  attributes->SetValueMixed(f->iSetAttr, f->iIgnAttr);
  // Read back from the controls instead of taken from the entry: the five boxes stand for 1, 2, 4,
  // 16 and 32, together 55, so a stored -1 need not come back as -1. Validate can then tell a
  // user's change from such a difference.
  shownSet_ = attributes->GetValueMixed(&shownMixed_);
  // The order must match kFilterBoxes and the reads in Validate; a value moved here alone would
  // show in another setting's box.
  const int values[6] = {f->bWithUpperDirs, f->bWithoutDirs, f->bOnlyDocs, f->bOnlyExes, f->bDeapSearch, f->bHideExt};
  for (int i = 0; i < 6; ++i) {
    shown_[i] = values[i];
    ShowSettingInBox(sheet, kFilterBoxes[i], values[i]);
  }
  return 1;
}

int FilterPage::Validate() {
  SubDirFilterInfo* f = item ? GetDirFilterInfo(item) : nullptr;
  if (!pattern || !f || !Live()) return 1;
  // Stored without a test; an empty pattern is not refused.
  f->Pattern = FieldText(kPatternField).c_str();
  int mixed = 0;
  const int set = attributes->GetValueMixed(&mixed);
  // Boxes as the page showed them keep the stored values (the default
  // -1, "every attribute ignored", among them).
  if (set != shownSet_ || mixed != shownMixed_) {
    // One changed box is enough to store both masks, since together they describe the state of the
    // group.
    f->iSetAttr = set;
    f->iIgnAttr = mixed;
  }
  // The value noted when the page was filled goes along with the box, as the box alone may not
  // tell which stored number it stood for.
  f->bWithUpperDirs = ReadBox(kFilterBoxes[0], shown_[0]);
  f->bWithoutDirs = ReadBox(kFilterBoxes[1], shown_[1]);
  f->bOnlyDocs = ReadBox(kFilterBoxes[2], shown_[2]);
  f->bOnlyExes = ReadBox(kFilterBoxes[3], shown_[3]);
  f->bDeapSearch = ReadBox(kFilterBoxes[4], shown_[4]);
  f->bHideExt = ReadBox(kFilterBoxes[5], shown_[5]);
  return 1;
}

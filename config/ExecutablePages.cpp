// The Executable page of a program entry and its twin in the Run dialog,
// the Command page: the program or document, its parameters and working
// directory (and, on the Executable page, the entry's label).
#include <string>
#include "app/Texts.h"
#include "app/SysUtil.h"
#include "app/window/BrowseButtons.h"
#include "base/FileBasics.h"
#include "config/ItemSheet.h"
#include "items/GItem.h"
#include "resources/LanguageStrings.h"
#include "shell/PathResolution.h"

namespace {
enum : int {
  kLabelField = 3102,
  kCommandField = 3103,
  kParamsField = 3104,
  kWorkDirField = 3105,
  kFileButton = 106,
  kDirectoryButton = 3107,
  kDefinedInField = 3101,
  kDefinedInLabel = 3114,
};

// A field's text resolved as the item would resolve it when it runs.
std::string Resolved(const std::string& text) {
  Char path(text.c_str());
  ResolveItemPath(path);
  return path.c_str();
}

std::string Language(UINT id) {
  char text[1024];
  return LoadLanguageText(id, text, sizeof text);
}

// The text after the last backslash, or all of it.
std::string AfterLastBackslash(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void ExecutableAfterPick(const char* path, FilePicker* picker, TextControl*) {
  if (!path || !*path || !picker || !picker->dialog || !picker->dialog->hwnd) return;
  HWND sheet = picker->dialog->hwnd;
  if (!GetDlgItem(sheet, kLabelField)) return;
  const std::string chosen = path;
  const size_t slash = chosen.rfind('\\');
  if (slash == std::string::npos) return;
  std::string name = chosen.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  SetDlgItemTextA(sheet, kLabelField, name.c_str());
  SetDlgItemTextA(sheet, kWorkDirField, chosen.substr(0, slash).c_str());
}

// ---------------------------------------------------------------- Executable

void ExecutablePage::OnInitDialog(int) {
  if (label) return;
  label = new TextControl(sheet, kLabelField);
  command = new TextControl(sheet, kCommandField);
  file = new FilePicker(sheet, kFileButton, command, FilePicker::Programs);
  file->callback = ExecutableAfterPick;
  params = new TextControl(sheet, kParamsField);
  workDir = new TextControl(sheet, kWorkDirField);
  directory = new BrowseButton(sheet, kDirectoryButton, nullptr, workDir);
  // The template's "Defined in:" pair lies below the page, over the sheet's
  // buttons; the page does not use it.
  ShowControl(kDefinedInLabel, 0);
  ShowControl(kDefinedInField, 0);
}

void ExecutablePage::OnRemoved() {
  Drop(label);
  Drop(command);
  Drop(file);
  Drop(params);
  Drop(workDir);
  Drop(directory);
}

int ExecutablePage::OnDataChanged() {
  if (!label || !item || !Live()) return 1;
  label->SetText(item->Label.c_str());
  command->SetText(item->Cmd.c_str());
  params->SetText(item->Params.c_str());
  workDir->SetText(item->WorkDir.c_str());
  if (label->controlWindow) SetFocus(label->controlWindow);
  return 1;
}

int ExecutablePage::Validate() {
  if (!label || !item || !Live()) return 1;
  const std::string labelText = FieldText(kLabelField);
  const std::string commandText = FieldText(kCommandField);
  if (labelText.empty()) {
    Refuse(IDL_ITEM_LABEL_EMPTY);
    return 0;
  }
  if (commandText.empty()) {
    Refuse(IDL_ITEM_COMMAND_EMPTY);
    return 0;
  }
  // Tested as the entry will find them when it runs, stored as typed.
  const std::string program = Resolved(commandText);
  if (!FileOrMemberExists(program.c_str()) &&
      !AskYes(Language(IDL_ITEM_PROGRAM_MISSING) + program + Language(IDL_ITEM_PROGRAM_MISSING2)))
    return 0;
  const std::string dirText = FieldText(kWorkDirField);
  const std::string dir = Resolved(dirText);
  if (!dir.empty() && !DirectoryExists(dir.c_str()) &&
      !AskYes(Language(IDL_ITEM_WORKDIR_MISSING) + dir + Language(IDL_ITEM_WORKDIR_MISSING2)))
    return 0;
  item->Label = labelText.c_str();
  item->Cmd = commandText.c_str();
  item->Params = FieldText(kParamsField).c_str();
  item->WorkDir = dirText.c_str();
  return 1;
}

// ---------------------------------------------------------------- Command

void CommandPage::OnInitDialog(int) {
  if (command) return;
  command = new TextControl(sheet, kCommandField);
  file = new FilePicker(sheet, kFileButton, command, FilePicker::Programs);
  params = new TextControl(sheet, kParamsField);
  workDir = new TextControl(sheet, kWorkDirField);
}

void CommandPage::OnRemoved() {
  Drop(command);
  Drop(file);
  Drop(params);
  Drop(workDir);
}

int CommandPage::OnDataChanged() {
  if (!command || !item || !Live()) return 1;
  command->SetText(item->Cmd.c_str());
  params->SetText(item->Params.c_str());
  workDir->SetText(item->WorkDir.c_str());
  return 1;
}

int CommandPage::Validate() {
  if (!command || !item || !Live()) return 1;
  // Whatever was typed runs: nothing is tested here.
  const std::string commandText = FieldText(kCommandField);
  item->Cmd = commandText.c_str();
  item->Params = FieldText(kParamsField).c_str();
  item->WorkDir = FieldText(kWorkDirField).c_str();
  if (item->Label.IsEmpty()) item->Label = AfterLastBackslash(commandText).c_str();
  return 1;
}

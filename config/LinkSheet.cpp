// The Link sheet of a shortcut entry and its Link page.
#include "config/LinkSheet.h"
#include <cstring>
#include <string>
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/window/BrowseButtons.h"
#include "base/FileBasics.h"
#include "base/MsgBox.h"
#include "items/FileOperationSession.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "resources/LanguageStrings.h"
#include "shell/PathResolution.h"

namespace {
enum : int {
  kDirectoryField = 3101,
  kNameField = 3102,
  kCommandField = 3103,
  kParamsField = 3104,
  kWorkDirField = 3105,
  kFileButton = 106,
  kDirectoryButton = 3107,
};
constexpr uint32_t kLinkHelpContext = 80;

std::string Language(UINT id) {
  char text[1024];
  return LoadLanguageText(id, text, sizeof text);
}

std::string Resolved(const std::string& text) {
  Char path(text.c_str());
  ResolveItemPath(path);
  return path.c_str();
}

void Copy(char* target, const std::string& text) { lstrcpynA(target, text.c_str(), MAX_PATH); }

bool EndsWithLnk(const std::string& path) {
  return path.size() >= 4 && lstrcmpiA(path.c_str() + path.size() - 4, ".lnk") == 0;
}

bool SameShortcut(const ShortcutInfo& a, const ShortcutInfo& b) {
  return std::strcmp(a.target, b.target) == 0 && std::strcmp(a.arguments, b.arguments) == 0 &&
         std::strcmp(a.workingDirectory, b.workingDirectory) == 0 &&
         std::strcmp(a.description, b.description) == 0 && std::strcmp(a.iconFile, b.iconFile) == 0 &&
         a.iconIndex == b.iconIndex && a.showCommand == b.showCommand && a.hotkey == b.hotkey;
}

// Two paths of one file, whatever their form (short or long names, case).
bool SamePath(const char* a, const char* b) {
  if (!*a || !*b) return false;
  if (lstrcmpiA(a, b) == 0) return true;
  char longA[MAX_PATH], longB[MAX_PATH];
  if (!GetLongPathNameA(a, longA, MAX_PATH) || !GetLongPathNameA(b, longB, MAX_PATH)) return false;
  return lstrcmpiA(longA, longB) == 0;
}

// Whether the shortcut has no icon of its own: none named, or (as Wine's
// link object answers) its target.
bool TargetsOwnIcon(const ShortcutInfo& s) { return !s.iconFile[0] || SamePath(s.iconFile, s.target); }

void SheetBox(HWND sheet, UINT textId) {
  AppMessageBox(sheet, Language(textId).c_str(), Language(IDL_TITLE).c_str(), MB_OK | MB_ICONHAND);
}
}  // namespace

// ---------------------------------------------------------------- LinkPage

void LinkPage::OnInitDialog(int) {
  if (name) return;
  directory = new TextControl(sheet, kDirectoryField);
  name = new TextControl(sheet, kNameField);
  command = new TextControl(sheet, kCommandField);
  file = new FilePicker(sheet, kFileButton, command, FilePicker::Programs);
  params = new TextControl(sheet, kParamsField);
  workDir = new TextControl(sheet, kWorkDirField);
  browse = new BrowseButton(sheet, kDirectoryButton, nullptr, workDir);
}

void LinkPage::OnRemoved() {
  Drop(directory);
  Drop(name);
  Drop(command);
  Drop(file);
  Drop(params);
  Drop(workDir);
  Drop(browse);
}

int LinkPage::OnDataChanged() {
  if (!name || !item || !Live()) return 1;
  if (item->Container) directory->SetText(item->Container->Cmd.c_str());
  name->SetText(item->Label.c_str());
  if (shortcut) {
    command->SetText(shortcut->target);
    params->SetText(shortcut->arguments);
    workDir->SetText(shortcut->workingDirectory);
  }
  if (name->controlWindow) SetFocus(name->controlWindow);
  return 1;
}

int LinkPage::Validate() {
  if (!name || !item || !shortcut || !Live()) return 1;
  const std::string nameText = FieldText(kNameField);
  if (nameText.empty()) {
    Refuse(IDL_LINK_NAME_EMPTY);
    return 0;
  }
  // The name becomes the file's name: a separator or a wildcard would put
  // the shortcut elsewhere or name other files.
  if (std::strpbrk(nameText.c_str(), "\\/:*?\"<>|")) {
    ReportBadFileName(nameText.c_str());
    return 0;
  }
  const std::string commandText = FieldText(kCommandField);
  if (commandText.empty()) {
    Refuse(IDL_LINK_COMMAND_EMPTY);
    return 0;
  }
  const std::string target = Resolved(commandText);
  if (!FileOrMemberExists(target.c_str()) &&
      !AskYes(Language(IDL_LINK_TARGET_MISSING) + target + Language(IDL_LINK_TARGET_MISSING2)))
    return 0;
  const std::string dirText = FieldText(kWorkDirField);
  if (!dirText.empty()) {
    const std::string dir = Resolved(dirText);
    if (!DirectoryExists(dir.c_str()) &&
        !AskYes(Language(IDL_ITEM_WORKDIR_MISSING) + dir + Language(IDL_ITEM_WORKDIR_MISSING2)))
      return 0;
  }
  Copy(shortcut->target, commandText);
  item->Label = nameText.c_str();
  Copy(shortcut->arguments, FieldText(kParamsField));
  Copy(shortcut->workingDirectory, dirText);
  return 1;
}

// ---------------------------------------------------------------- LinkSheet

int (*LinkSheet::saveShortcut)(ShortcutInfo* record) = SaveShortcut;

LinkSheet::LinkSheet(HWND parent, GItem* edited) : TabbedPropertyDialog(parent, edited, kLinkHelpContext) {
  tabOrder = {&link, &position, &icon, &hotkey};
  initOrder = {&link, &icon, &position, &hotkey};
  dataOrder = {&link, &icon, &position, &hotkey};
  validateOrder = {&link, &icon, &position, &hotkey};
  shortcut.Clear();
  opened.Clear();
  link.shortcut = &shortcut;
}

void LinkSheet::OnInitDialog(int zero) {
  TabbedPropertyDialog::OnInitDialog(zero);
  // A shortcut holds one icon and a show state: the rest is not offered.
  for (int id : {2008, 2010, 2014, 2012}) icon.ShowControl(id, 0);
  for (int id : {4011, 4012, 4013, 4014, 4031, 4020, 4025, 4026, 4032, 4033, 4021, 4022, 4034})
    position.ShowControl(id, 0);
}

void LinkSheet::AfterInit() {
  oldLinkPath = item ? item->Cmd.c_str() : "";
  openedLabel = item ? item->Label.c_str() : "";
  // A file that cannot be read leaves the record cleared: the page shows
  // empty fields, and OK writes a new shortcut.
  ReadShortcut(&shortcut, oldLinkPath.c_str());
  opened = shortcut;
  // A directory listing gives a shortcut without an icon of its own its
  // target's file as the icon, which need not hold one (a document): the
  // Icon page shows no icon of its own for it.
  ItemIcons* icons = item ? item->ItemIcons : nullptr;
  if (icons && !item->FromMenuFile && icons->IconUpIndex == 0 && TargetsOwnIcon(opened) &&
      SamePath(icons->IconUpFile.c_str(), opened.target)) {
    icons->IconUpFile = "";
    if (icons->IconDownFile.IsEmpty()) {
      delete item->ItemIcons;
      item->ItemIcons = nullptr;
    }
  }
  TabbedPropertyDialog::AfterInit();
  focusControl = kNameField;
  if (HWND field = GetDlgItem(hwnd, kNameField)) SetFocus(field);
}

int LinkSheet::SetItem(GItem* newItem) {
  item = newItem;
  for (ItemPage* page : {static_cast<ItemPage*>(&link), static_cast<ItemPage*>(&icon),
                         static_cast<ItemPage*>(&position)})
    page->SetItem(newItem);
  return 1;
}

std::string LinkSheet::NewLinkPath() const {
  const std::string path = LinkPathFor();
  return path.size() < MAX_PATH ? path : "";
}

std::string LinkSheet::LinkPathFor() const {
  if (!item) return "";
  // A label left as it was keeps the file where and as it is, even when the
  // entry shows the shortcut's description in place of the file's name.
  if (!oldLinkPath.empty() && openedLabel == item->Label.c_str()) return oldLinkPath;
  std::string directory;
  const size_t slash = oldLinkPath.rfind('\\');
  if (slash != std::string::npos) {
    directory = oldLinkPath.substr(0, slash);
  } else if (item->Container) {
    directory = ResolvedCommand(item->Container).c_str();
  } else {
    return "";
  }
  if (directory.empty()) return "";
  std::string path = directory;
  if (path.back() != '\\') path += '\\';
  path += item->Label.c_str();
  if (!EndsWithLnk(path)) path += ".lnk";
  return path;
}

int LinkSheet::CanClose(int* id) {
  if (*id != IDOK) return 1;
  if (!TabbedPropertyDialog::CanClose(id)) return 0;
  const std::string newPath = NewLinkPath();
  if (newPath.empty()) {
    // No file can be named so: the user is told, and may choose a shorter
    // name.
    const std::string path = LinkPathFor();
    AppMessageBox(hwnd, (Language(IDL_DROPPED_PATH_TOO_LONG) + (path.empty() ? item->Label.c_str() : path)).c_str(),
                  Language(IDL_TITLE).c_str(), MB_OK | MB_ICONHAND);
    return 0;
  }
  // A new shortcut never takes the place of a file of its name.
  if (oldLinkPath.empty() && GetFileAttributesA(newPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
    SheetBox(hwnd, IDL_LINK_MOVE_FAILED);
    *id = IDCANCEL;
    return 1;
  }
  bool moved = false;
  if (!oldLinkPath.empty() && lstrcmpiA(oldLinkPath.c_str(), newPath.c_str()) != 0) {
    // MoveFile never replaces: a file of the new name stays as it is.
    if (!MoveFileA(oldLinkPath.c_str(), newPath.c_str())) {
      SheetBox(hwnd, IDL_LINK_MOVE_FAILED);
      *id = IDCANCEL;
      return 1;
    }
    moved = true;
  }
  if (item->ItemIcons && !item->ItemIcons->IconUpFile.IsEmpty()) {
    Copy(shortcut.iconFile, item->ItemIcons->IconUpFile.c_str());
    shortcut.iconIndex = item->ItemIcons->IconUpIndex;
  } else if (!TargetsOwnIcon(opened)) {
    shortcut.iconFile[0] = 0;
    shortcut.iconIndex = 0;
  }
  // (A shortcut that had no icon of its own and gets none keeps the
  // record's form of "none".)
  // The entry's show state when it has one; else the shortcut keeps its own.
  shortcut.showCommand = item->WindowPosition ? item->WindowPosition->iShowCmd : opened.showCommand;
  // A description that named the entry follows a new name.
  if (openedLabel != item->Label.c_str() && openedLabel == shortcut.description)
    Copy(shortcut.description, item->Label.c_str());
  const Char oldCmd = item->Cmd;
  item->Cmd = newPath.c_str();
  Copy(shortcut.linkFile, newPath);
  // Nothing changed: nothing is written.
  if (!moved && !oldLinkPath.empty() && SameShortcut(shortcut, opened)) return 1;
  if (!saveShortcut(&shortcut)) {
    if (moved) MoveFileA(newPath.c_str(), oldLinkPath.c_str());
    item->Cmd = oldCmd;
    SheetBox(hwnd, IDL_LINK_SAVE_FAILED);
    *id = IDCANCEL;
  }
  return 1;
}

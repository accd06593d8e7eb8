// Shortcut files through the shell's link object (IShellLinkA with its
// IPersistFile), and the shortcut helpers of directory items.
#include <windows.h>
#include <shlobj.h>
#include <cstring>
#include <string>
#include "base/Debug.h"
#include "base/FileBasics.h"
#include "base/Handles.h"
#include "items/GItem.h"
#include "shell/PathResolution.h"
#include "shell/Shortcuts.h"

namespace {

// The length -1 converts the terminator too, so a buffer of MAX_PATH takes 259 characters; a
// longer text fails instead of being cut. Null counts as an empty text and succeeds.
bool Wide(const char* text, WCHAR* out, int size) {
  return MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, out, size) > 0;
}

// Cuts the text at 259 characters. The field must have room for MAX_PATH.
void Copy(char* field, const char* text) { lstrcpynA(field, text ? text : "", MAX_PATH); }

// Both references are to one COM object, through two interfaces. COM must already be initialised
// on the calling thread.
bool MakeLink(TComRef<IShellLinkA>& link, TComRef<IPersistFile>& file) {
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(link.OutPtr()))))
    return false;
  return SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.OutPtr())));
}

// The characters a file name cannot hold become '_', so that a label never
// names a file outside the directory.
std::string FileNameFromLabel(const char* label) {
  std::string name = label ? label : "";
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c)) c = '_';
  // A leading dot would make a hidden file under Wine; "." and ".." name
  // no file of their own.
  for (size_t i = 0; i < name.size() && name[i] == '.'; ++i) name[i] = '_';
  // An empty label would otherwise give a file named just ".lnk".
  if (name.empty()) name = "_";
  return name;
}

// A link file in directory named after stem that does not exist yet:
// "stem.lnk", else "stem (2).lnk" and on; empty when none fits.
std::string FreeLinkName(const std::string& directory, const std::string& stem) {
  for (int n = 1; n < 1000; ++n) {
    std::string path = directory;
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += stem;
    if (n > 1) path += " (" + std::to_string(n) + ")";
    path += ".lnk";
    // A higher number never makes the path shorter, so the search ends at once. With "a.lnk" and
    // "a (2).lnk" taken, the result is "a (3).lnk"; the last number tried is 999.
    if (path.size() >= MAX_PATH) return std::string();
    if (!EntryExists(path.c_str())) return path;
  }
  return std::string();
}

}  // namespace

void ShortcutInfo::Clear() {
  linkFile[0] = target[0] = workingDirectory[0] = arguments[0] = description[0] = iconFile[0] = 0;
  iconIndex = 0;
  showCommand = SW_SHOW;
  // 0xFFFF means that no hotkey is given: ApplyToLink then leaves the link's own hotkey alone.
  hotkey = 0xFFFF;
}

int ShortcutInfo::Load(HWND owner) {
  // Emptied first because the return value does not tell success: 0 means only that no link object
  // could be made, and 1 also covers a link that did not load or resolve. Callers look at target.
  target[0] = 0;
  TComRef<IShellLinkA> link;
  TComRef<IPersistFile> file;
  if (!MakeLink(link, file)) return 0;
  WCHAR name[MAX_PATH];
  if (!Wide(linkFile, name, MAX_PATH) || FAILED(file->Load(name, STGM_READ))) return 1;
  // With SLR_NO_UI the high word is the time limit in milliseconds, here 50, so a missing target
  // brings up no dialog and no long search.
  if (FAILED(link->Resolve(owner, (50u << 16) | SLR_NO_UI))) return 1;
  char path[MAX_PATH] = "";
  WIN32_FIND_DATAA found = {};
  // Compared with S_OK, not tested with SUCCEEDED, because GetPath answers S_FALSE for a link
  // without a path. The path comes in its short form; the long file name is taken from found.
  if (link->GetPath(path, MAX_PATH, &found, SLGP_SHORTPATH) != S_OK || !path[0]) return 1;
  // The system's resolve fails for a target that has gone; Wine's answers
  // success without looking, so the target is looked for here.
  if (!EntryExists(path)) return 1;
  Copy(target, path);
  Copy(targetName, found.cFileName);
  if (FAILED(link->GetDescription(description, MAX_PATH))) description[0] = 0;
  int show = SW_SHOW;
  showCommand = SUCCEEDED(link->GetShowCmd(&show)) ? show : SW_SHOW;
  if (FAILED(link->GetArguments(arguments, MAX_PATH))) arguments[0] = 0;
  if (FAILED(link->GetWorkingDirectory(workingDirectory, MAX_PATH))) workingDirectory[0] = 0;
  int index = 0;
  if (FAILED(link->GetIconLocation(iconFile, MAX_PATH, &index))) {
    iconFile[0] = 0;
    index = 0;
  }
  iconIndex = index;
  WORD key = 0;
  // 0 stands for no hotkey here; SaveShortcut turns it into 0xFFFF before writing.
  hotkey = SUCCEEDED(link->GetHotkey(&key)) ? key : 0;
  return 1;
}

// The results of the single setters are not looked at; 0 only means that there was no link.
int ShortcutInfo::ApplyToLink(IShellLinkA* link, const ShortcutInfo& info) {
  if (!link) return 0;
  link->SetPath(info.target);
  link->SetDescription(info.description);
  link->SetWorkingDirectory(info.workingDirectory);
  link->SetArguments(info.arguments);
  link->SetIconLocation(info.iconFile, info.iconIndex);
  if (info.hotkey != 0xFFFF) link->SetHotkey(info.hotkey);
  link->SetShowCmd(info.showCommand);
  return 1;
}

bool ShortcutInfo::CreateLinkFile() const {
  if (!linkFile[0] || !target[0]) return false;
  TComRef<IShellLinkA> link;
  TComRef<IPersistFile> file;
  if (!MakeLink(link, file)) return false;
  ApplyToLink(link.get(), *this);
  WCHAR name[MAX_PATH];
  // Save replaces a file of that name. SaveShortcut comes here only when the link file does not
  // exist.
  return Wide(linkFile, name, MAX_PATH) && SUCCEEDED(file->Save(name, TRUE));
}

int ShortcutInfo::UpdateLinkFile() const {
  TComRef<IShellLinkA> link;
  TComRef<IPersistFile> file;
  if (!MakeLink(link, file)) return 0;
  WCHAR name[MAX_PATH];
  if (!Wide(linkFile, name, MAX_PATH)) return 0;
  // Loaded before the fields are applied, since loading replaces the object's whole state. What
  // ApplyToLink does not set, such as a hotkey of 0xFFFF, thus stays as the file had it.
  const bool loaded = SUCCEEDED(file->Load(name, STGM_READWRITE));
  ApplyToLink(link.get(), *this);
  // A link that could not be loaded is not written over: it may be a file
  // of another kind.
  if (!loaded) return 0;
  return SUCCEEDED(file->Save(name, TRUE)) ? 1 : 0;
}

int ReadShortcut(ShortcutInfo* info, const char* linkPath) {
  if (!info) return 0;
  // Clear also empties linkFile, so the path is copied in after it.
  info->Clear();
  Copy(info->linkFile, linkPath);
  info->Load(nullptr);
  return info->target[0] ? 1 : 0;
}

int ReadDirectoryShortcut(ShortcutInfo* info, GItem* directoryItem, const char* fileName, const char* directory) {
  if (!info || !fileName || !*fileName) return 0;
  // A given directory wins over the item's command. With neither, the file name stands alone and
  // is relative to the current directory.
  std::string path = directory && *directory ? directory : (directoryItem ? ResolvedCommand(directoryItem).c_str() : "");
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += fileName;
  if (path.size() >= MAX_PATH) return 0;
  if (!ReadShortcut(info, path.c_str())) return 0;
  if (!info->description[0]) {
    std::string stem = fileName;
    // Only the last extension goes: "Plan.v2.lnk" gives the description "Plan.v2".
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.resize(dot);
    Copy(info->description, stem.c_str());
  }
  if (DirectoryExists(info->target)) {
    // Wine's link object names the target as the icon of a link that has
    // none; a directory is no icon file either way.
    if (lstrcmpiA(info->iconFile, info->target) == 0) info->iconFile[0] = 0;
  } else if (!info->iconFile[0]) {
    // A link to a file that names no icon takes the target itself as its icon file.
    Copy(info->iconFile, info->target);
  }
  return 1;
}

int SaveShortcut(ShortcutInfo* info) {
  if (!info) return 0;
  // A hotkey of 0 is therefore never written: a link that already has one keeps it.
  if (info->hotkey == 0) info->hotkey = 0xFFFF;
  if (!EntryExists(info->linkFile)) return info->CreateLinkFile() ? 1 : 0;
  return info->UpdateLinkFile();
}

int WriteItemShortcut(ShortcutInfo* info, GItem* directoryItem, GItem* item, const char* fileName) {
  if (!info || !item) return 0;
  const std::string directory = (directoryItem ? ResolvedCommand(directoryItem).c_str() : "");
  std::string link;
  // A given name may be that of an existing link, which SaveShortcut then updates. Without a name,
  // a free one is made from the label, so a new file is created.
  if (fileName && *fileName) {
    link = directory;
    if (!link.empty() && link.back() != '\\') link += '\\';
    link += fileName;
    if (link.size() >= MAX_PATH) return 0;
  } else {
    link = FreeLinkName(directory, FileNameFromLabel(item->Label.c_str()));
    if (link.empty()) return 0;
  }
  // Done only once the link path is known, so that a refused name leaves the caller's info as it
  // was. It also gives the icon fields their empty values for an item without an icon.
  info->Clear();
  Copy(info->linkFile, link.c_str());
  Copy(info->target, item->Cmd.c_str());
  Copy(info->arguments, item->Params.c_str());
  Copy(info->workingDirectory, item->WorkDir.c_str());
  Copy(info->description, item->Label.c_str());
  info->showCommand = item->WindowPosition ? item->WindowPosition->iShowCmd : SW_SHOW;
  if (item->ItemIcons && !item->ItemIcons->IconUpFile.IsEmpty()) {
    Copy(info->iconFile, item->ItemIcons->IconUpFile.c_str());
    info->iconIndex = item->ItemIcons->IconUpIndex;
  }
  return SaveShortcut(info);
}

HRESULT CreateShortcutFile(const char* target, const char* linkFile, const char* description) {
  TComRef<IShellLinkA> link;
  // Made here and not through MakeLink, because the caller is to receive the HRESULT of the step
  // that failed.
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(link.OutPtr()));
  if (FAILED(hr)) return hr;
  link->SetPath(target ? target : "");
  link->SetDescription(description ? description : "");
  TComRef<IPersistFile> file;
  hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.OutPtr()));
  if (FAILED(hr)) return hr;
  WCHAR name[MAX_PATH];
  if (!Wide(linkFile, name, MAX_PATH)) return E_INVALIDARG;
  hr = file->Save(name, TRUE);
  if (FAILED(hr)) DebugPrint("qlmx32: the shortcut %s could not be saved (%08lx)\n", linkFile, hr);
  return hr;
}

int CreateShortcutFor(const char* target, const char* directory) {
  if (!target || !*target || !directory || !*directory) return E_INVALIDARG;
  const char* slash = std::strrchr(target, '\\');
  // The target "C:\Docs\a.txt" gives the description "a.txt" and the link "a.txt.lnk". A target
  // ending in a backslash leaves the description empty, and the link is named "_.lnk".
  const std::string description = slash ? slash + 1 : target;
  const std::string link = FreeLinkName(directory, FileNameFromLabel(description.c_str()));
  if (link.empty()) return E_FAIL;
  const HRESULT hr = CreateShortcutFile(target, link.c_str(), description.c_str());
  // Every success code becomes 0; a failure is passed on as its negative HRESULT.
  return FAILED(hr) ? static_cast<int>(hr) : 0;
}

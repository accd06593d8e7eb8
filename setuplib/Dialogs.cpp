// Directory choosers: the shell's folder browser, the open-file dialog
// turned into a directory chooser, the sub-directory dialog and the source
// dialog of a missing installation file.
#include "base/Handles.h"
#include "base/MsgBox.h"
#include "base/OsVersion.h"
#include "setuplib/Commands.h"
#include "setuplib/SetupResources.h"
#include <commdlg.h>
#include <shlobj.h>
#include <cstdio>
#include <cstring>

namespace {

// Carries the directory from OpenDirHook, which fills it on OK, back to SelectDir, which empties
// it before the dialog opens. Empty afterwards means that nothing was chosen. There is one buffer
// for the process, so two such dialogs must not run at the same time.
char g_chosenDir[MAX_PATH];

// Opens the browser at the start directory. Wine's browser at times fills
// its tree after this notice and loses a selection made during it, so the
// selection is asked for once more when the dialog's messages run (the
// start text lives until the browser has ended).
int CALLBACK BrowseStart(HWND window, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) {
    // TRUE says that data points to a path string and not to an item identifier list.
    SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    PostMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
  }
  return 0;
}

std::string ShownDirectory(HWND dialog) {
  char dir[MAX_PATH] = "";
  GetDlgItemTextA(dialog, IDC_SETUP_CURDIR, dir, sizeof dir);
  return dir;
}

// The parent directory arrives as a pointer in lParam and is kept in DWLP_USER, so the caller's
// string must live until the dialog ends. IDOK is returned only when the directory was really
// created; an empty name, a name that is too long or a failed creation ends with IDCANCEL.
INT_PTR CALLBACK SubDirProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (LOWORD(wParam) != IDOK) return FALSE;
  // Larger than a path may be, so that an overlong name is seen and refused below instead of being
  // cut to one that fits.
  char name[1024] = "";
  GetDlgItemTextA(dialog, IDC_SETUP_SUBDIR_NAME, name, sizeof name);
  const char* parent = reinterpret_cast<const char*>(GetWindowLongPtrA(dialog, DWLP_USER));
  const std::string path = SubDirectoryPath(parent ? parent : "", name);
  if (!*name) {
    EndDialog(dialog, IDCANCEL);
  } else if (std::strlen(name) > 259 || path.size() >= MAX_PATH) {
    AppMessageBox(dialog, "Name for Subdirectory is too long!", "Create Subdirectory", MB_OK);
    EndDialog(dialog, IDCANCEL);
  } else {
    EndDialog(dialog, CreateDirectoryA(path.c_str(), nullptr) ? IDOK : IDCANCEL);
  }
  return TRUE;
}

// On OK the hook stores the directory shown and ends the dialog itself, so the choice does not
// depend on a file name being entered. The button for a new directory runs SubDirProc and then
// makes the list show the result.
UINT_PTR CALLBACK OpenDirHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  // The hook's window is a child of the dialog the system makes.
  HWND box = GetParent(dialog) ? GetParent(dialog) : dialog;
  // If the parent lacks the directory text, the hook's window is itself the dialog that holds the
  // controls.
  if (!GetDlgItem(box, IDC_SETUP_CURDIR)) box = dialog;
  if (LOWORD(wParam) == IDOK) {
    lstrcpynA(g_chosenDir, ShownDirectory(box).c_str(), sizeof g_chosenDir);
    EndDialog(box, IDOK);
    return TRUE;
  }
  if (LOWORD(wParam) == IDC_SETUP_CREATEDIR && HIWORD(wParam) == BN_CLICKED) {
    const std::string shown = ShownDirectory(box);
    if (DialogBoxParamA(Setup().instance, MAKEINTRESOURCEA(IDD_SETUP_SUBDIR), box, SubDirProc,
                        reinterpret_cast<LPARAM>(shown.c_str())) == IDOK) {
      HWND list = GetDlgItem(box, IDC_SETUP_DIRLIST);
      const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
      RECT r = {};
      // Plays a double-click in the middle of the selected entry, or of the first one without a
      // selection, so that the dialog opens that directory and reads its list again. An entry from
      // (0,32) to (100,48) is hit at (50,40).
      SendMessageA(list, LB_GETITEMRECT, sel >= 0 ? sel : 0, reinterpret_cast<LPARAM>(&r));
      const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      SendMessageA(list, WM_LBUTTONUP, 0, at);
    }
    return TRUE;
  }
  return FALSE;
}

// True for NT from version 4 on; NT 3 and the Windows 95 family get the open-file dialog.
bool UsesFolderBrowser() {
  OSVERSIONINFOA info;
  QueryOsVersion(info);
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 4;
}

std::string SourceMessage(const InstallRecord& record) {
  char text[1400];
  std::snprintf(text, sizeof text,
                "Cannot found source file:\n%s\\%s!\n\nInsert new Disk and than select OK or select Browse to search "
                "for the installation source directory!",
                record.sourceDir.c_str(), record.sourceFile.c_str());
  return text;
}

INT_PTR CALLBACK SourceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  InstallRecord* record = reinterpret_cast<InstallRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    record = reinterpret_cast<InstallRecord*>(lParam);
    SetDlgItemTextA(dialog, IDC_SETUP_SOURCE_TEXT, SourceMessage(*record).c_str());
    return TRUE;
  }
  // Messages that come before WM_INITDIALOG find no record yet.
  if (message != WM_COMMAND || !record) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL: EndDialog(dialog, LOWORD(wParam)); return TRUE;
    case IDC_SETUP_BROWSE: {
      char dir[MAX_PATH];
      lstrcpynA(dir, record->sourceDir.c_str(), sizeof dir);
      if (SelectDir(dialog, "Select Source Directory", dir)) {
        // The record and SOURCEDIR keep the new directory even if the file is not there; the
        // dialog then stays open and shows the new path.
        record->sourceDir = dir;
        SetDefinition("SOURCEDIR", dir);
        if (FileExistsForScript(record->sourceDir + "\\" + record->sourceFile)) {
          EndDialog(dialog, IDOK);
          return TRUE;
        }
      }
      SetDlgItemTextA(dialog, IDC_SETUP_SOURCE_TEXT, SourceMessage(*record).c_str());
      return TRUE;
    }
  }
  return FALSE;
}

// Field 0 names the definition to set, field 1 gives the start directory and field 2 the title.
class AskDirCommand : public InstallCommand {
  std::vector<std::string> Separators() const override { return {"=", ","}; }
  CommandResult Execute() override {
    char buffer[MAX_PATH];
    lstrcpynA(buffer, Field(1).c_str(), sizeof buffer);
    // The result is not needed: after a cancel the buffer still holds the start directory, or the
    // current one if the start was blank, and that is what gets stored.
    SelectDir(nullptr, Field(2).c_str(), buffer);
    SetDefinition(Field(0), buffer);
    return CommandResult();
  }
};

}  // namespace

std::string SubDirectoryPath(const std::string& shown, const std::string& name) {
  return shown.size() == 3 ? shown + name : shown + "\\" + name;
}

// The buffer is both start directory and result and must hold MAX_PATH characters. Returns 1 with
// the chosen path, else 0; a blank start has then still been replaced by the current directory.
int SelectDir(HWND owner, const char* title, char* buffer) {
  if (!buffer) return 0;
  if (!*buffer || *buffer == ' ') {
    const DWORD n = GetCurrentDirectoryA(256, buffer);
    if (!n || n >= 256) buffer[0] = '\0';
  }
  if (UsesFolderBrowser()) {
    char display[MAX_PATH];
    char start[MAX_PATH];
    lstrcpynA(start, buffer, sizeof start);
    BROWSEINFOA bi = {};
    bi.hwndOwner = owner;
    bi.pszDisplayName = display;
    bi.lpszTitle = title;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = BrowseStart;
    bi.lParam = reinterpret_cast<LPARAM>(start);
    TPidl chosen(SHBrowseForFolderA(&bi));
    if (!chosen) return 0;
    char path[MAX_PATH];
    // A shell folder without a place in the file system has no path and counts as no choice.
    if (!SHGetPathFromIDListA(chosen.get(), path)) return 0;
    lstrcpyA(buffer, path);
    return 1;
  }
  char file[MAX_PATH] = "";
  char initial[MAX_PATH];
  lstrcpynA(initial, buffer, sizeof initial);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = IsWindow(owner) ? owner : nullptr;
  ofn.hInstance = Setup().instance;
  ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_SETUP_OPENDIR);
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = initial;
  ofn.lpstrTitle = title ? title : "";
  // OFN_NOCHANGEDIR keeps the process's current directory as it was while the user moves about.
  // Without OFN_EXPLORER, hook and template apply to the old-style dialog with its directory list.
  ofn.Flags = OFN_NOCHANGEDIR | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST | OFN_SHAREAWARE |
              OFN_LONGNAMES;
  ofn.lpfnHook = OpenDirHook;
  // Must be emptied first, or a cancel would return the choice of an earlier call.
  g_chosenDir[0] = '\0';
  if (!GetOpenFileNameA(&ofn) && !g_chosenDir[0]) return 0;
  // The stored text decides, whatever the dialog call returned, because the hook ends the dialog
  // itself.
  if (!g_chosenDir[0]) return 0;
  lstrcpyA(buffer, g_chosenDir);
  return 1;
}

// SourceProc works on the caller's record, so a directory found by browsing is in it on return,
// even when the result is false.
bool SourceDialog(InstallRecord& record) {
  return DialogBoxParamA(Setup().instance, MAKEINTRESOURCEA(IDD_SETUP_SOURCE), Setup().hwndParent, SourceProc,
                         reinterpret_cast<LPARAM>(&record)) == IDOK;
}

std::unique_ptr<InstallCommand> MakeDialogCommand(const std::string& keyword) {
  if (lstrcmpiA(keyword.c_str(), "askdir") == 0) return std::make_unique<AskDirCommand>();
  return nullptr;
}

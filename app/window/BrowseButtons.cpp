// BrowseButton and FilePicker.
#include "app/window/BrowseButtons.h"
#include <commdlg.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "base/MsgBox.h"
#include "app/Texts.h"
#include "app/window/Dialog.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

namespace {
// The result buffer of the directory dialog that is open (one at a time:
// the dialog is modal on the user-interface thread).
char* g_directoryResult = nullptr;

// Room for a multiple selection: the directory and many names.
constexpr DWORD kMultipleBufferSize = 32768;
}  // namespace

UINT_PTR CALLBACK BrowseDirectoryHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return 1;
  // Comparing the whole wParam also requires a zero high word, which is BN_CLICKED, so only a real
  // click on OK counts.
  if (message == WM_COMMAND && wParam == IDOK) {
    if (g_directoryResult) GetDlgItemTextA(dialog, kDirOpenPathControl, g_directoryResult, 259);
    // Ends the dialog before its own OK handling can ask for a file name. The 1 becomes the
    // dialog's result, and returning 1 keeps the message from the default handling.
    EndDialog(dialog, 1);
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- BrowseButton

BrowseButton::BrowseButton(ZDialog* owner, int id, char* buffer, TextControl* target)
    : ButtonControl(owner, id, 0), targetControl(target), targetBuffer(buffer) {}

BrowseButton::~BrowseButton() {
  if (templateModule) FreeLibrary(templateModule);
}

int BrowseButton::Browse() {
  // Zero-filled, so an empty string afterwards means that the hook stored no directory.
  char* chosen = static_cast<char*>(std::calloc(260, 1));
  if (!chosen) return 0;
  char fileName[260];
  char defaultExtension[260];
  char fileTitle[260] = "";
  LoadProgramText(IDS_ICON_FILES_NAME, fileName, sizeof fileName);
  if (!fileName[0]) lstrcpynA(fileName, "*.ico;*.exe;*.dll", sizeof fileName);
  lstrcpynA(defaultExtension, fileName, sizeof defaultExtension);
  static const char kFilter[] = "asdfasdf.asd\0\0";

  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dialog ? dialog->hwnd : nullptr;
  ofn.hInstance = reinterpret_cast<HINSTANCE>(templateModule ? templateModule : (dialog ? dialog->templateModule : nullptr));
  ofn.lpTemplateName = MAKEINTRESOURCEA(kDirOpenTemplate);
  ofn.lpfnHook = BrowseDirectoryHook;
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = fileName;
  ofn.nMaxFile = sizeof fileName;
  ofn.lpstrDefExt = defaultExtension;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof fileTitle;
  ofn.lpstrInitialDir = initialDirectory.IsEmpty() ? nullptr : initialDirectory.c_str();
  // Nonzero dialogFlags replace the defaults entirely. They must then include OFN_ENABLEHOOK
  // themselves, or the hook never runs, chosen stays empty and Browse returns 0.
  ofn.Flags = dialogFlags ? dialogFlags
                          : (OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                             OFN_PATHMUSTEXIST);

  char* outer = g_directoryResult;
  g_directoryResult = chosen;
  const BOOL ok = GetOpenFileNameA(&ofn);
  // Put back before chosen is freed, so the hook has no pointer to freed memory. Restoring the
  // outer value, not null, keeps a surrounding call's buffer in place.
  g_directoryResult = outer;
  int taken = 0;
  if (ok && chosen[0]) {
    // A drive root (C:\) is taken without its backslash.
    if (std::strlen(chosen) == 3) chosen[2] = 0;
    if (targetBuffer) lstrcpynA(targetBuffer, chosen, 260);
    if (targetControl) targetControl->SetText(chosen);
    taken = 1;
  }
  std::free(chosen);
  return taken;
}

// ---------------------------------------------------------------- FilePicker

FilePicker::FilePicker(ZDialog* owner, int id, TextControl* target, uint32_t types)
    : ButtonControl(owner, id, 0), fileTypes(types), targetControl(target) {}

void FilePicker::ChooseTexts(uint32_t types, UINT* filterId, UINT* nameId) {
  static const struct {
    uint32_t flag;
    UINT filter, name;
  } kRows[] = {{IconFiles, IDS_ICON_FILES_FILTER, IDS_ICON_FILES_NAME},
               {GroupFiles, IDS_GRP_FILES_FILTER, IDS_GRP_FILES_NAME},
               {MenuFiles, IDS_MNU_FILES_FILTER, IDS_MNU_FILES_NAME},
               {TextFiles, IDS_TEXT_FILES_FILTER, IDS_TEXT_FILES_NAME},
               {Programs, IDS_PROGRAM_FILES_FILTER, IDS_PROGRAM_FILES_NAME}};
  *filterId = IDS_ALL_FILES_FILTER;
  *nameId = IDS_ALL_FILES_NAME;
  // The first matching row wins, in table order and not by flag value. Programs | TextFiles (1 | 4
  // = 5) misses the icon, group and menu rows and stops at TextFiles. Multiple alone matches no
  // row and keeps the all-files texts.
  for (const auto& row : kRows) {
    if (types & row.flag) {
      *filterId = row.filter;
      *nameId = row.name;
      break;
    }
  }
}

int FilePicker::Browse() {
  // Cleared first, so after a cancelled or failed dialog the result is empty and not the previous
  // choice.
  result.Clear();
  UINT filterId, nameId;
  ChooseTexts(fileTypes, &filterId, &nameId);
  char filter[260];
  LoadProgramText(filterId, filter, sizeof filter);
  if (!filter[0]) lstrcpynA(filter, "All Files|*.*||", sizeof filter);
  // The dialog wants NUL-separated pairs closed by an empty string: "All Files|*.*||" becomes "All
  // Files", "*.*" and the empty end. The pointer moves on before the next test, so a NUL just
  // written does not stop the loop.
  for (char* p = filter; *p; ++p)
    if (*p == '|') *p = 0;
  char initialName[260];
  LoadProgramText(nameId, initialName, sizeof initialName);
  if (!initialName[0]) lstrcpynA(initialName, "*.*", sizeof initialName);

  const bool multiple = (fileTypes & Multiple) != 0;
  // ofn points into this buffer, so it must not be resized until the choice has been read.
  std::vector<char> buffer(multiple ? kMultipleBufferSize : 260, 0);
  lstrcpynA(buffer.data(), initialName, static_cast<int>(buffer.size()));
  char fileTitle[260] = "";

  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dialog ? dialog->hwnd : nullptr;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrDefExt = initialName;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof fileTitle;
  ofn.lpstrInitialDir = initialDirectory.IsEmpty() ? nullptr : initialDirectory.c_str();
  ofn.Flags = dialogFlags ? dialogFlags : (OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST);
  // Added to a caller's own dialogFlags too. Without OFN_EXPLORER a multiple choice comes back as
  // one string, the directory and the names separated by spaces.
  if (multiple) ofn.Flags |= OFN_ALLOWMULTISELECT;

  // FALSE means cancelled or failed; CommDlgExtendedError tells them apart, being 0 after a
  // cancel.
  if (!GetOpenFileNameA(&ofn)) {
    // A choice that does not fit is reported, not lost without a word.
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
      char title[260];
      LoadLanguageText(IDL_TITLE, title, sizeof title);
      AppMessageBox(ofn.hwndOwner, LoadLanguageText(IDL_TOO_MANY_FILES), title, MB_ICONHAND);
    }
    return 0;
  }
  result = buffer.data();
  if (targetControl) targetControl->SetText(result.c_str());
  // Called last, when the text control already shows the choice. The text belongs to result, which
  // the next Browse clears, so a callback that needs it longer must copy it.
  if (callback) callback(result.c_str(), this, targetControl);
  return 1;
}

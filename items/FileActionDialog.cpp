// The "File-Action" dialog and its buttons.
#include "items/FileActionDialog.h"
#include <initializer_list>
#include <new>
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "items/FileOperationSession.h"
#include "resources/FileManagerResources.h"
#include "resources/ProgramStrings.h"

namespace {
constexpr UINT_PTR kShowTimer = 1;

// The session loads the same library into its own ResourceModule. Each load adds a reference, so
// each holder frees its own handle.
HMODULE LoadFileManagerLibrary() {
  char stem[16];
  LoadProgramTextOr(IDS_QLFM, "QLFM", stem, sizeof stem);
  return LoadLibraryA(ResourceLibraryName(stem));
}
}  // namespace

FileActionButton::FileActionButton(ZDialog* dialog, int controlId, FileOperationSession* session)
    : ButtonControl(dialog, controlId, 0), Session(session) {}

// A click only records the answer. The loop in AskFileAction runs while Answer is 0 and picks the
// value up after the message is handled.
void FileActionButton::OnClick() {
  if (!Session) return;
  // The session compares this id with its kAnswer constants, so the control ids and those
  // constants must agree.
  Session->Answer = controlId;
  // Cancelled outlasts the question: the library callbacks test it and stop the rest of the
  // operation.
  if (controlId == IDCANCEL) Session->Cancelled = 1;
}

FileActionDialog::FileActionDialog(FileOperationSession* session)
    : ZModelessDialog(App.hInstance, nullptr, IDD_FILE_ACTION, nullptr), Session(session) {
  OwnModule = LoadFileManagerLibrary();
  // Must be set before Create, which needs the module that holds the template.
  templateModule = OwnModule;
  // Without the dialog library there is no template: no window is tried,
  // so that nothing of the program's own module is taken for it.
  if (!OwnModule || !Create()) {
    if (PendingDialog == this) PendingDialog = nullptr;
    return;
  }
  // The dialog ends with its session, not with the program's windows: the
  // shutdown's closing round would ask it to close again and again.
  appMark &= ~ZDialog::kAppMark;
  ShowWindow(hwnd, SW_SHOW);
}

FileActionDialog::~FileActionDialog() {
  if (OwnModule) FreeLibrary(OwnModule);
  OwnModule = nullptr;
  // When the window goes first, this lets DialogGone see the loss instead of following a dangling
  // pointer. After ForgetSession it is skipped.
  if (Session) Session->Dialog = nullptr;
  if (hwnd && !IsWindowVisible(hwnd)) KillTimer(hwnd, kShowTimer);
}

// Each button holds its own copy of the session pointer, so clearing the dialog's alone would not
// be enough. The session calls this before it destroys the window.
void FileActionDialog::ForgetSession() {
  Session = nullptr;
  for (FileActionButton* b : {OkButton, CancelButton, YesButton, NoButton, YesToAllButton, NoToAllButton})
    if (b) b->Session = nullptr;
}

void FileActionDialog::OnInitDialog(int) {
  if (CancelButton) return;  // a second call finds the controls made
  OkButton = new (std::nothrow) FileActionButton(this, IDOK, Session);
  CancelButton = new (std::nothrow) FileActionButton(this, IDCANCEL, Session);
  YesButton = new (std::nothrow) FileActionButton(this, IDC_FILE_ACTION_YES, Session);
  NoButton = new (std::nothrow) FileActionButton(this, IDC_FILE_ACTION_NO, Session);
  YesToAllButton = new (std::nothrow) FileActionButton(this, IDC_FILE_ACTION_YES_TO_ALL, Session);
  NoToAllButton = new (std::nothrow) FileActionButton(this, IDC_FILE_ACTION_NO_TO_ALL, Session);
  ActionLine = new (std::nothrow) TextControl(this, IDC_FILE_ACTION_LINE);
  FromLine = new (std::nothrow) TextControl(this, IDC_FILE_ACTION_FROM);
  ToLine = new (std::nothrow) TextControl(this, IDC_FILE_ACTION_TO);
  SpareLine1 = new (std::nothrow) TextControl(this, IDC_FILE_ACTION_SPARE1);
  SpareLine2 = new (std::nothrow) TextControl(this, IDC_FILE_ACTION_SPARE2);
  // Cancel is left out, so it stays available during plain progress. AskFileAction shows the
  // others, except OK, for a question.
  for (int id : {IDOK, IDC_FILE_ACTION_YES, IDC_FILE_ACTION_NO, IDC_FILE_ACTION_YES_TO_ALL, IDC_FILE_ACTION_NO_TO_ALL})
    ShowWindow(GetDlgItem(hwnd, id), SW_HIDE);
  for (int id : {IDC_FILE_ACTION_LINE, IDC_FILE_ACTION_FROM, IDC_FILE_ACTION_TO}) SetDlgItemTextA(hwnd, id, "");
  // Ends the wait in EnsureDialog, so it comes after the controls are made.
  NotReady = 0;
  SetTimer(hwnd, kShowTimer, 100, nullptr);
}

// Returning 0 refuses the close, so the window stays until the session destroys it.
int FileActionDialog::CanClose(int* id) {
  if (Session && id) {
    Session->Answer = *id;
    if (*id == IDCANCEL) Session->Cancelled = 1;
  }
  return 0;
}

void FileActionDialog::OnTimer(HWND window, UINT_PTR id) {
  if (id == kShowTimer) {
    // A window timer repeats until killed, and this one is needed once.
    KillTimer(window, kShowTimer);
    ShowWindow(window, SW_SHOW);
    return;
  }
  ZModelessDialog::OnTimer(window, id);
}

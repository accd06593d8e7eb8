// The "File-Action" dialog of a file-operation session: three lines of
// progress (action, source, target) and the buttons of a question. It never
// closes itself: OK, Cancel and the close box only answer the question, and
// the session destroys it when it ends.
#pragma once
#include <windows.h>
#include <cstdint>
#include "app/window/Dialog.h"
#include "app/window/DialogControls.h"

class FileOperationSession;

// A button of the dialog: a click answers the session's question with the
// button's id; Cancel also cancels the session.
class FileActionButton : public ButtonControl {
public:
  FileActionButton(ZDialog* dialog, int controlId, FileOperationSession* session);
  void OnClick() override;
  FileOperationSession* Session;
};

class FileActionDialog : public ZModelessDialog {
public:
  // Makes and shows the dialog on template 27 of the file manager's dialog
  // library; without that library (or when the window cannot be made) the
  // object stays without a window.
  explicit FileActionDialog(FileOperationSession* session);
  ~FileActionDialog() override;
  void OnInitDialog(int zero) override;
  int CanClose(int* id) override;
  void OnTimer(HWND window, UINT_PTR id) override;

  // The session is ending: nothing may reach it any more.
  void ForgetSession();

  // ---- fields, in order ----
  HMODULE OwnModule = nullptr;
  FileActionButton* OkButton = nullptr;
  FileActionButton* CancelButton = nullptr;
  FileActionButton* YesButton = nullptr;
  FileActionButton* NoButton = nullptr;
  FileActionButton* YesToAllButton = nullptr;
  FileActionButton* NoToAllButton = nullptr;
  TextControl* ActionLine = nullptr;
  TextControl* FromLine = nullptr;
  TextControl* ToLine = nullptr;
  TextControl* SpareLine1 = nullptr;
  TextControl* SpareLine2 = nullptr;
  FileOperationSession* Session;  // not counted
  int32_t NotReady = 1;
};

// ZDialog: the dialog object. Every dialog box of the program is a ZDialog,
// usually a ZModalDialog (run with DoModal) or a ZModelessDialog (made with
// Create). One exported dialog procedure, ZDialogProc, binds the object to
// its window when the dialog starts, centres it, puts a ZTabCtl in place of
// a placeholder control 1666, initialises the object and its controls, and
// then routes commands, owner-draw requests, timers and notifications to the
// dialog's virtual operations and to the controls the dialog owns.
#pragma once
#include <windows.h>
#include <cstdint>

class ZWindow;
class DialogControl;

// Map tag of dialog objects in the manager's window map.
constexpr uint32_t kDialogObjectTag = 24680;
// The timer that gives the focus control the focus once more after start-up.
constexpr UINT_PTR kFocusTimerId = 7777;
// Control id of the placeholder that becomes the tab control.
constexpr int kTabPlaceholderId = 1666;

class ZDialog {
public:
  enum : uint16_t { FlagSelfDelete = 0x0080 };
  // Bit of the application mark set for modeless dialogs.
  static constexpr uint32_t kAppMark = 0x10;

  ZDialog(HINSTANCE instance, HMODULE templateModule, int templateId, HWND parent);
  ZDialog(ZWindow* parent, HMODULE templateModule, int templateId);
  ZDialog(const ZDialog&) = delete;
  ZDialog& operator=(const ZDialog&) = delete;

  // ---- virtual operations, in slot order ----
  virtual LRESULT SpareA();                                                      // 0
  virtual ~ZDialog();                                                            // 1
  virtual void Init();                                                           // 2
  virtual void OnInitDialog(int zero);                                           // 3
  virtual int CanClose(int* id);                                                 // 4
  virtual void Close(int id);                                                    // 5
  virtual LRESULT SpareB();                                                      // 6
  virtual void Attach(HWND window);                                              // 7
  virtual void Detach();                                                         // 8
  virtual void AfterInit();                                                      // 9
  virtual void OnCommand(HWND window, int id, HWND control, int notification);   // 10
  virtual void OnDrawItem(HWND window, DRAWITEMSTRUCT* record);                  // 11
  virtual void OnMeasureItem(HWND window, MEASUREITEMSTRUCT* record);            // 12
  virtual void OnTimer(HWND window, UINT_PTR id);                                // 13
  virtual LRESULT OnNotify(HWND window, WPARAM controlId, NMHDR* header);        // 14

  // ---- controls ----
  // Adds the control unless a control that accepts its id exists already;
  // answers 1 when added.
  int AddControl(DialogControl* control);
  // Unlinks the control and deletes it.
  void RemoveControl(DialogControl* control);
  DialogControl* FindControl(int id);
  void InitControls();
  void ReleaseControls();
  void DeleteControls();
  // Tooltips of the dialog's tooltip table on controls without an object.
  void RegisterControlTip(int controlId);
  void UnregisterControlTip(int controlId);

  // The dialog procedure's handling once the object is bound.
  LRESULT RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void RouteCommand(HWND window, int id, HWND control, int notification);

  struct ControlNode {
    DialogControl* control;
    ControlNode* next;
  };

  // ---- fields, in order ----
  uint16_t flags = 0;
  HWND hwnd = nullptr;
  HMODULE templateModule = nullptr;
  uint32_t tooltipTableId = 0;
  uint32_t appMark = 0;
  uint32_t templateId = 0;
  uint32_t focusControl = 0;
  uint32_t helpContext = 0;
  ControlNode* controls = nullptr;
  uint32_t afterInitMark = 0;

  // The parent window this dialog is created with (kept per object, so a
  // dialog constructed in between cannot change it).
  HWND creationParent = nullptr;

private:
  void Construct(HMODULE module, int templateId, HWND parent);
};

class ZModalDialog : public ZDialog {
public:
  ZModalDialog(HINSTANCE instance, HMODULE templateModule, int templateId, HWND parent);
  ZModalDialog(ZWindow* parent, HMODULE templateModule, int templateId);
  ~ZModalDialog() override;
  void OnInitDialog(int zero) override;
  void Close(int id) override { EndDialog(id); }
  // Ends the modal dialog with the id.
  virtual void EndDialog(int id);
  // Runs the dialog; its result (also in LastModalResult), -1 when the
  // dialog could not be made.
  INT_PTR DoModal();
};

class ZModelessDialog : public ZDialog {
public:
  ZModelessDialog(HINSTANCE instance, HMODULE templateModule, int templateId, HWND parent);
  ZModelessDialog(ZWindow* parent, HMODULE templateModule, int templateId);
  ~ZModelessDialog() override;
  // Makes the dialog window; 1 when it exists.
  int Create();
};

// The result of the last dialog that ended.
extern INT_PTR LastModalResult;
// Constructed, not yet destroyed ZModalDialog objects.
extern int ModalDialogCount;
// The dialog constructed last and not yet bound, or null.
extern ZDialog* PendingDialog;
// The parent window of the next dialog creation.
extern HWND NextDialogParent;

// A warning box when more than four modal dialogs exist; 1 when shown.
int CheckModalDialogCount();
// Replaces control 1666 of the dialog by a ZTabCtl of the same place and id.
void ReplaceTabPlaceholder(HWND dialog);
// The dialog object bound to a window, or null.
ZDialog* DialogObjectOf(HWND window);

extern "C" __declspec(dllexport) LRESULT CALLBACK ZDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

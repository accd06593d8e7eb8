// ZDialog, ZModalDialog, ZModelessDialog and ZDialogProc: binding a dialog
// object to its window, start-up of the dialog, routing of its messages.
#include "app/window/Dialog.h"
#include <algorithm>
#include <vector>
#include "app/Application.h"
#include "base/Debug.h"
#include "app/MouseHookManager.h"
#include "base/MsgBox.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "app/window/DialogControls.h"
#include "app/window/TabControl.h"
#include "app/window/ToolTip.h"
#include "app/window/Window.h"
#include "app/window/WindowSupport.h"
#include "resources/LanguageStrings.h"

// Runs Win32 dialog boxes as C++ objects. A constructor records template and parent and enters the
// object in a list of live dialogs; DoModal or Create passes the object to the system, and
// ZDialogProc binds it to the window at WM_INITDIALOG. Later messages find the object through
// HookManager's window map and go to RouteMessage, which offers commands and owner-draw requests
// to an owned control before the dialog's own handler. Modal objects outlive their window, while
// modeless ones are deleted with it.
INT_PTR LastModalResult = 0;
int ModalDialogCount = 0;
ZDialog* PendingDialog = nullptr;
HWND NextDialogParent = nullptr;

namespace {
// The dialog objects that exist. A creation parameter is only taken as a
// dialog when it names one of them.
std::vector<ZDialog*>& LiveDialogs() {
  static std::vector<ZDialog*> live;
  return live;
}
// Compares addresses without reading through the pointer, so a stale or unrelated creation
// parameter can be tested before its fields are touched.
bool IsLiveDialog(const ZDialog* d) {
  const auto& live = LiveDialogs();
  return d && std::find(live.begin(), live.end(), d) != live.end();
}

// Ids of the property-sheet apply and reset notices.
constexpr int kApplyNotice = -202;
constexpr int kResetNotice = -203;

void BindDialog(ZDialog* d, HWND window) {
  d->hwnd = nullptr;
  d->Attach(window);
  CenterInWorkArea(window, FALSE);
  // Done before Init and OnInitDialog, so a control object made there for id 1666 finds the new
  // tab window and not the placeholder.
  ReplaceTabPlaceholder(window);
  d->Init();
  d->OnInitDialog(0);
  // Reaches only controls already in the list, so it follows the two hooks that can add them.
  d->InitControls();
  if (d->focusControl) SetFocus(GetDlgItem(window, static_cast<int>(d->focusControl)));
  d->afterInitMark = 0;
  d->AfterInit();
  // ZDialogProc answers 1 to WM_INITDIALOG, upon which the system focuses its own default control;
  // OnTimer therefore sets the focus again 250 ms later.
  if (d->focusControl) SetTimer(window, kFocusTimerId, 250, nullptr);
}
}  // namespace

// ---------------------------------------------------------------- construction

void ZDialog::Construct(HMODULE module, int id, HWND parent) {
  flags = 0;
  hwnd = nullptr;
  tooltipTableId = 0;
  appMark = 0;
  focusControl = 0;
  helpContext = 0;
  controls = nullptr;
  afterInitMark = 0;
  // Constructing a dialog clears the last result, so a caller must read it before making the next
  // one.
  LastModalResult = 0;
  PendingDialog = this;
  templateModule = module;
  templateId = static_cast<uint32_t>(id);
  NextDialogParent = parent;
  creationParent = parent;
  LiveDialogs().push_back(this);
}

ZDialog::ZDialog(HINSTANCE instance, HMODULE module, int id, HWND parent) {
  Construct(module ? module : instance, id, parent);
}

ZDialog::ZDialog(ZWindow* parent, HMODULE module, int id) {
  Construct(module ? module : App.hInstance, id, parent ? parent->hwnd : nullptr);
}

ZDialog::~ZDialog() {
  DeleteControls();
  // Inside the destructor this runs ZDialog::Detach, not an override. The window is not destroyed,
  // but its later messages find no object.
  if (hwnd) Detach();
  if (PendingDialog == this) PendingDialog = nullptr;
  auto& live = LiveDialogs();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

ZModalDialog::ZModalDialog(HINSTANCE instance, HMODULE module, int id, HWND parent)
    : ZDialog(instance, module, id, parent) {
  // DoModal still uses the object after the window is gone, so WM_NCDESTROY must not delete it.
  flags &= ~FlagSelfDelete;
  ++ModalDialogCount;
  CheckModalDialogCount();
}

ZModalDialog::ZModalDialog(ZWindow* parent, HMODULE module, int id) : ZDialog(parent, module, id) {
  flags &= ~FlagSelfDelete;
  ++ModalDialogCount;
  CheckModalDialogCount();
}

ZModalDialog::~ZModalDialog() { --ModalDialogCount; }

ZModelessDialog::ZModelessDialog(HINSTANCE instance, HMODULE module, int id, HWND parent)
    : ZDialog(instance, module, id, parent) {
  // The object must come from new and must not be used once its window is destroyed.
  flags |= FlagSelfDelete;
}

ZModelessDialog::ZModelessDialog(ZWindow* parent, HMODULE module, int id) : ZDialog(parent, module, id) {
  flags |= FlagSelfDelete;
}

ZModelessDialog::~ZModelessDialog() { HookManager.RemoveModelessDialog(this); }

int CheckModalDialogCount() {
  // The constructors count themselves first: four dialogs pass silently and the fifth brings up
  // the box. They ignore the answer, so construction goes on.
  if (ModalDialogCount <= 4) return 0;
  char title[260];
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  AppMessageBox(nullptr, LoadLanguageText(IDL_TOO_MANY_DIALOGS), title, MB_ICONHAND | MB_TOPMOST);
  return 1;
}

// ---------------------------------------------------------------- running

INT_PTR ZModalDialog::DoModal() {
  HookManager.AddModalDialog(this);
  // The object travels as the creation parameter, so the dialog procedure
  // binds exactly this object even when another dialog was constructed since.
  INT_PTR result = DialogBoxParamA(templateModule, MAKEINTRESOURCEA(LOWORD(templateId)), creationParent,
                                   ZDialogProc, reinterpret_cast<LPARAM>(this));
  // Stored again because dialogs constructed or closed meanwhile also write this global, and a
  // failed start never passes through EndDialog.
  LastModalResult = result;
  HookManager.RemoveModalDialog(this);
  if (PendingDialog == this) PendingDialog = nullptr;
  return result;
}

int ZModelessDialog::Create() {
  HWND window = CreateDialogParamA(templateModule, MAKEINTRESOURCEA(LOWORD(templateId)), creationParent,
                                   ZDialogProc, reinterpret_cast<LPARAM>(this));
  // A window that was never made gets no WM_NCDESTROY, so the object is not deleted and stays with
  // the caller.
  if (!window) {
    if (PendingDialog == this) PendingDialog = nullptr;
    return 0;
  }
  HookManager.AddModelessDialog(this);
  HookManager.MarkAppWindow(this);
  return 1;
}

// ---------------------------------------------------------------- virtual defaults

LRESULT ZDialog::SpareA() { return 0; }
void ZDialog::Init() {}
void ZDialog::OnInitDialog(int) {}
int ZDialog::CanClose(int*) { return 1; }

void ZDialog::Close(int id) {
  LastModalResult = id;
  // Tips go while the control windows still exist. DestroyWindow comes last because it deletes a
  // modeless dialog through WM_NCDESTROY, after which no member may be touched.
  ReleaseControls();
  DialogTooltipTable::Free(&TooltipCache);
  if (hwnd) DestroyWindow(hwnd);
}

LRESULT ZDialog::SpareB() { return 12345; }

void ZDialog::Attach(HWND window) {
  hwnd = window;
  // The key takes the low 16 bits of the handle: window 0x000A0B2C is entered as 0x0B2C.
  HookManager.RegisterWindowObject(static_cast<uint16_t>(reinterpret_cast<UINT_PTR>(window) & 0xFFFF),
                                   static_cast<uint16_t>(kDialogObjectTag), this);
}

void ZDialog::Detach() {
  // The key is built from hwnd, so hwnd is cleared afterwards; a second call then leaves the map
  // alone.
  if (hwnd) HookManager.UnregisterWindowObject(WindowMapKey(hwnd, kDialogObjectTag), this);
  hwnd = nullptr;
}

void ZDialog::AfterInit() {}
void ZDialog::OnCommand(HWND, int, HWND, int) {}
void ZDialog::OnDrawItem(HWND, DRAWITEMSTRUCT*) {}
void ZDialog::OnMeasureItem(HWND, MEASUREITEMSTRUCT*) {}

void ZDialog::OnTimer(HWND window, UINT_PTR id) {
  // An override must pass this id to the base, or the timer keeps firing; KillTimer below makes it
  // a single shot.
  if (id != kFocusTimerId) return;
  if (focusControl) SetFocus(GetDlgItem(window, static_cast<int>(focusControl)));
  KillTimer(window, kFocusTimerId);
}

LRESULT ZDialog::OnNotify(HWND, WPARAM, NMHDR*) { return 1; }

// The constructor adds the button to the dialog's list, which owns it. If CanClose refuses IDOK
// and leaves the id alone, RouteCommand finds this button and its click ends the dialog with 0.
void ZModalDialog::OnInitDialog(int) { new (std::nothrow) ModalOkButton(this, IDOK); }

void ZModalDialog::EndDialog(int id) {
  LastModalResult = id;
  ReleaseControls();
  DialogTooltipTable::Free(&TooltipCache);
  // The system only marks the dialog as ended and destroys the window later; Detach makes
  // ZDialogProc answer 0 until then. Control values must be read before this method, since it
  // deletes the control objects.
  if (hwnd) ::EndDialog(hwnd, id);
  Detach();
  DeleteControls();
  hwnd = nullptr;
}

// ---------------------------------------------------------------- controls

int ZDialog::AddControl(DialogControl* control) {
  if (!control) return 0;
  if (FindControl(control->controlId)) return 0;
  auto* node = new (std::nothrow) ControlNode{control, controls};
  if (!node) return 0;
  // New nodes go to the front, so controls added as 10, 11, 12 are initialised and searched as 12,
  // 11, 10.
  controls = node;
  return 1;
}

void ZDialog::RemoveControl(DialogControl* control) {
  for (ControlNode** p = &controls; *p; p = &(*p)->next) {
    if ((*p)->control == control) {
      ControlNode* node = *p;
      *p = node->next;
      // The node is unlinked before the control is deleted, because ~DialogControl searches the
      // same list and would delete the node again.
      delete node;
      delete control;
      return;
    }
  }
}

DialogControl* ZDialog::FindControl(int id) {
  for (ControlNode* n = controls; n; n = n->next)
    if (n->control && n->control->OwnsId(id)) return n->control;
  return nullptr;
}

void ZDialog::InitControls() {
  for (ControlNode* n = controls; n; n = n->next)
    if (n->control) n->control->Init();
}

void ZDialog::ReleaseControls() {
  for (ControlNode* n = controls; n; n = n->next)
    if (n->control) n->control->UnregisterTooltip();
}

void ZDialog::DeleteControls() {
  while (controls) {
    // The head is unlinked first and read afresh each round, so a control destructor that changes
    // the list does not upset the loop.
    ControlNode* node = controls;
    controls = node->next;
    DialogControl* control = node->control;
    delete node;
    delete control;
  }
}

void ZDialog::RegisterControlTip(int controlId) {
  if (controlId == -1 || !hwnd) return;
  const char* text = DialogTooltipText(this, controlId);
  HWND control = GetDlgItem(hwnd, controlId);
  if (text && *text && control) _RegisterControlToolTip(control, text, 2);
}

void ZDialog::UnregisterControlTip(int controlId) {
  if (controlId == -1 || !hwnd) return;
  if (HWND control = GetDlgItem(hwnd, controlId)) _UnRegisterControlToolTip(control);
}

// ---------------------------------------------------------------- routing

LRESULT ZDialog::RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_COMMAND:
      RouteCommand(window, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_DRAWITEM: {
      auto* record = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      DialogControl* c = record ? FindControl(static_cast<int>(record->CtlID)) : nullptr;
      // The cast checks that the object's class fits the record's type; on a mismatch the request
      // falls through to OnDrawItem.
      if (c && record->CtlType == ODT_LISTBOX) {
        if (auto* list = dynamic_cast<ListBoxControl*>(c)) {
          list->DrawEntry(window, record);
          return 0;
        }
      } else if (c && record->CtlType == ODT_COMBOBOX) {
        if (auto* combo = dynamic_cast<ComboBoxControl*>(c)) {
          combo->DrawEntry(window, record);
          return 0;
        }
      } else if (c) {
        if (auto* painted = dynamic_cast<PaintedControl*>(c)) {
          painted->Paint(window, record);
          return 0;
        }
      }
      OnDrawItem(window, record);
      return 0;
    }
    // Fixed-height owner-draw boxes in the template are measured before WM_INITDIALOG, when no
    // object is bound, so those requests do not get here.
    case WM_MEASUREITEM: {
      auto* record = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      DialogControl* c = record ? FindControl(static_cast<int>(record->CtlID)) : nullptr;
      if (c && record->CtlType == ODT_LISTBOX) {
        if (auto* list = dynamic_cast<ListBoxControl*>(c)) {
          list->MeasureEntry(window, record);
          return 0;
        }
      } else if (c && record->CtlType == ODT_COMBOBOX) {
        if (auto* combo = dynamic_cast<ComboBoxControl*>(c)) {
          combo->MeasureEntry(window, record);
          return 0;
        }
      }
      OnMeasureItem(window, record);
      return 0;
    }
    case WM_TIMER: OnTimer(window, wParam); return 0;
    case WM_NOTIFY: return OnNotify(window, wParam, reinterpret_cast<NMHDR*>(lParam));
  }
  return 0;
}

void ZDialog::RouteCommand(HWND window, int id, HWND control, int notification) {
  if (id == IDOK || id == IDCANCEL) {
    int closing = id;
    // CanClose may change the id. On consent the changed id becomes the result, and on refusal it
    // is routed below like an ordinary command.
    if (CanClose(&closing)) {
      Close(closing);
      return;
    }
    id = closing;
  }
  // LOWORD made the id unsigned: 65334 becomes -202 again and 65333 becomes -203.
  const int signedId = static_cast<short>(id);
  if (signedId == kApplyNotice || signedId == kResetNotice) DebugPrint("PSN_APPLY");
  // These ids end here even when helpContext is 0; neither a control nor OnCommand sees them.
  if (id == 9 || id == 998) {
    if (helpContext) WindowLibShowHelp(window, helpContext);
    return;
  }
  DialogControl* c = FindControl(id);
  if (!c) {
    OnCommand(window, id, control, notification);
    return;
  }
  const int answer = c->OnCommand(window, id, control, notification);
  // The control may have closed the dialog (which deletes its controls, and
  // a modeless dialog itself): touch neither unless both still exist.
  if (!IsLiveDialog(this) || FindControl(id) != c) return;
  // Here -1 asks for the command to be routed again from the start. The control must answer
  // differently the next time, or the recursion does not end.
  if (answer == -1) {
    RouteCommand(window, id, control, notification);
    return;
  }
  // Without forward the dialog's OnCommand is not told, even if the control answered 0.
  if (c->forward) OnCommand(window, id, control, notification);
}

ZDialog* DialogObjectOf(HWND window) {
  if (!window) return nullptr;
  return static_cast<ZDialog*>(HookManager.FindWindowObject(WindowMapKey(window, kDialogObjectTag)));
}

extern "C" LRESULT CALLBACK ZDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ZDialog* d = DialogObjectOf(hwnd);
  if (!d && (message == WM_INITDIALOG || message == WM_CREATE)) {
    ZDialog* candidate = nullptr;
    auto* passed = reinterpret_cast<ZDialog*>(lParam);
    // The live test must precede the read of passed->hwnd. WM_CREATE carries a different lParam,
    // so there only PendingDialog can serve.
    if (message == WM_INITDIALOG && IsLiveDialog(passed) && !passed->hwnd)
      candidate = passed;
    else if (PendingDialog && !PendingDialog->hwnd)
      candidate = PendingDialog;
    if (candidate) {
      // Cleared before binding, because the start-up hooks may construct another dialog, whose
      // entry must survive.
      if (candidate == PendingDialog) PendingDialog = nullptr;
      BindDialog(candidate, hwnd);
      // Looked up again because a start-up hook may have closed the dialog, and with it detached
      // or deleted the object.
      d = DialogObjectOf(hwnd);
    }
  }
  // Reached by messages sent before WM_INITDIALOG and after a modal dialog has detached; 0 leaves
  // them to the system.
  if (!d) return 0;
  if (message == WM_NCDESTROY) {
    d->Detach();
    // WM_NCDESTROY is the window's last message, so nothing can look for the object after this.
    if (d->flags & ZDialog::FlagSelfDelete) delete d;
    return 1;
  }
  return d->RouteMessage(hwnd, message, wParam, lParam);
}

void ReplaceTabPlaceholder(HWND dialog) {
  HWND placeholder = GetDlgItem(dialog, kTabPlaceholderId);
  if (!placeholder) return;
  RECT dr, cr;
  GetWindowRect(dialog, &dr);
  GetWindowRect(placeholder, &cr);
  OffsetRect(&cr, -dr.left, -dr.top);
  RegisterTabCtlClass();
  HWND tab = CreateWindowExA(WS_EX_TRANSPARENT, TabCtlClassName(), "", WS_CHILD | WS_VISIBLE, cr.left, cr.top,
                             cr.right - cr.left, cr.bottom - cr.top, dialog, nullptr, App.hInstance, nullptr);
  // The tab gets the id only after the placeholder is gone, so two controls never share 1666. If
  // creation failed, the dialog is left with neither.
  DestroyWindow(placeholder);
  if (tab) SetWindowLongPtrA(tab, GWLP_ID, kTabPlaceholderId);
}

// The Position page of the item sheets, the window-size dialog it opens
// and the window picker that takes the minimized position from the mouse.
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/Application.h"
#include "app/HookCallbacks.h"
#include "app/Intl.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/MsgBox.h"
#include "config/ConfigSheet.h"
#include "config/ItemSheet.h"
#include "items/GItem.h"
#include "resources/LanguageStrings.h"

namespace {
enum : int {
  kNormal = 4007,
  kMinimized = 4008,
  kMaximized = 4009,
  kHidden = 4010,
  kNormalPosition = 4011,
  kMinPosition = 4012,
  kMaxPosition = 4013,
  kTopmost = 4014,
  kCurrentDesktop = 4020,
  kRowField = 4021,
  kColumnField = 4022,
  kFreeDesktop = 4025,
  kDesktopCell = 4026,
  kSticked = 4034,
};
constexpr int kDefaultSizeButton = 101;
// At most this many characters of a row or column are read.
constexpr int kNumberLength = 9;

// Compares the records byte for byte, so a field added to WindowPosition takes part without a
// change here.
bool SameRecord(const WindowPosition& a, const WindowPosition& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The button keeps the page, not the record, and looks up page_->working at each click, because
// OnRemoved deletes that record and sets it to null.
class WindowSizeButton : public ButtonControl {
public:
  WindowSizeButton(ZDialog* dialog, PositionPage* page) : ButtonControl(dialog, kNormalPosition, 0), page_(page) {}
  void OnClick() override {
    if (!page_->working || !dialog || !dialog->hwnd) return;
    HWND sheet = dialog->hwnd;
    // The sheet takes no input while the size dialog runs. The inner block destroys the dialog
    // object before the sheet is enabled again.
    EnableWindow(sheet, FALSE);
    {
      WindowSizeDialog sizeDialog(sheet, dialog->templateModule, page_->working);
      sizeDialog.DoModal();
    }
    EnableWindow(sheet, TRUE);
  }

private:
  PositionPage* page_;
};

// Like the size button, this changes the page's working copy, so a picked position reaches the
// entry only through Validate.
class WindowPickerButton : public ButtonControl {
public:
  WindowPickerButton(ZDialog* dialog, PositionPage* page) : ButtonControl(dialog, kMinPosition, 0), page_(page) {}
  void OnClick() override {
    if (!page_->working) return;
    HWND owner = controlWindow ? GetParent(controlWindow) : nullptr;
    RunWindowPicker(owner ? owner : controlWindow, page_->working);
  }

private:
  PositionPage* page_;
};

class MaxPositionButton : public ButtonControl {
public:
  explicit MaxPositionButton(ZDialog* dialog) : ButtonControl(dialog, kMaxPosition, 0) {}
  void OnClick() override { ShowResourceErrorBox(dialog ? dialog->hwnd : nullptr); }
};
}  // namespace

// ---------------------------------------------------------------- the page

PositionPage::~PositionPage() {
  delete working;
  working = nullptr;
}

// True for a submenu entry whose pin form is 1, or is 0 while the entry is not a directory menu.
// Form 0 on a directory menu gives false, as does an entry without SubItemFlags.
bool PositionPage::PinnedMenuOnly() const {
  if (!item || !item->HasSubmenu || !item->SubItemFlags) return false;
  const int form = item->SubItemFlags->iDefaultPinForm;
  return form == 1 || (form == 0 && !item->IsDirMenu);
}

void PositionPage::ApplyPinnedMenuRule() {
  if (!PinnedMenuOnly()) return;
  ShowControl(kMinimized, 0);
  ShowControl(kMaximized, 0);
  // The two buttons just hidden stand for 2 and 3, so a record holding either falls back to 1.
  // Hidden (0) and normal (1) stay.
  if (working && (working->iShowCmd == 2 || working->iShowCmd == 3)) working->iShowCmd = 1;
}

// A non-null show marks the controls as created, so a second call does nothing. OnRemoved drops
// them and the working copy, after which the page can be set up anew.
void PositionPage::OnInitDialog(int) {
  if (show) return;
  if (!working) {
    // The page edits a copy of the entry's record, or a default one if the entry has none. Changes
    // by the size dialog and the window picker also stay in this copy until Validate stores it.
    working = new WindowPosition;
    if (item && item->WindowPosition) *working = *item->WindowPosition;
  }
  show = new RadioGroup(sheet);
  // The button values are the iShowCmd values themselves, so OnDataChanged and Validate pass them
  // on without conversion.
  show->AddButton(kNormal, 1);
  show->AddButton(kMinimized, 2);
  show->AddButton(kMaximized, 3);
  show->AddButton(kHidden, 0);
  normalPosition = new WindowSizeButton(sheet, this);
  topmost = new ButtonControl(sheet, kTopmost, 0);
  desktop = new RadioGroup(sheet);
  desktop->AddButton(kCurrentDesktop, -1);
  desktop->AddButton(kFreeDesktop, -2);
  // The 1 only marks the choice of a numbered cell; the row and column come from the two text
  // fields.
  desktop->AddButton(kDesktopCell, 1);
  row = new TextControl(sheet, kRowField);
  column = new TextControl(sheet, kColumnField);
  sticked = new ButtonControl(sheet, kSticked, 0);
  minPosition = new WindowPickerButton(sheet, this);
  maxPosition = new MaxPositionButton(sheet);
  ApplyPinnedMenuRule();
}

void PositionPage::OnRemoved() {
  Drop(show);
  Drop(normalPosition);
  Drop(topmost);
  Drop(desktop);
  Drop(row);
  Drop(column);
  Drop(sticked);
  Drop(minPosition);
  Drop(maxPosition);
  delete working;
  working = nullptr;
}

int PositionPage::OnDataChanged() {
  if (!show || !working || !Live()) return 1;
  // Runs before the radio group is set, so that no hidden button gets selected.
  ApplyPinnedMenuRule();
  show->SetValue(working->iShowCmd);
  ShowSettingInBox(sheet, kTopmost, working->bTopmost);
  // Validate hands the value shown here back to ReadBox together with the box.
  shownTopmost_ = working->bTopmost;
  // -1 in either field wins over -2: row -1 with column -2 selects the current desktop. The number
  // fields are filled only when neither value occurs.
  if (working->iVDRow == -1 || working->iVDCol == -1) {
    desktop->SetValue(-1);
  } else if (working->iVDRow == -2 || working->iVDCol == -2) {
    desktop->SetValue(-2);
  } else {
    desktop->SetValue(1);
    SetDlgItemInt(sheet->hwnd, kRowField, static_cast<UINT>(working->iVDRow), TRUE);
    SetDlgItemInt(sheet->hwnd, kColumnField, static_cast<UINT>(working->iVDCol), TRUE);
  }
  ShowSettingInBox(sheet, kSticked, working->bVDFixed);
  shownSticked_ = working->bVDFixed;
  return 1;
}

// Stores the number and returns 1, or refuses the input, returns 0 and leaves target as it was.
int PositionPage::ReadDesktopNumber(int controlId, int32_t& target) {
  char text[kNumberLength + 1] = "";
  GetDlgItemTextA(sheet->hwnd, controlId, text, sizeof text);
  if (!IsAllDigits(text)) {
    Refuse(IDL_FIELD_EMPTY, IDL_FIELD_TITLE);
    return 0;
  }
  // At most nine digits are read, so even 999999999 fits an int. The range check then lets 1 to 8
  // pass: "8" is stored, "0" and "12" are refused.
  const int value = std::atoi(text);
  if (value < 1 || value > 8) {
    Refuse(IDL_FIELD_RANGE, IDL_FIELD_TITLE);
    return 0;
  }
  target = value;
  return 1;
}

int PositionPage::Validate() {
  if (!show || !working || !item || !Live()) return 1;
  // No show button checked (a state the page does not offer): it stays.
  for (const int id : {kNormal, kMinimized, kMaximized, kHidden})
    if (show->ButtonState(id) == BST_CHECKED) working->iShowCmd = show->GetValue();
  working->bTopmost = ReadBox(kTopmost, shownTopmost_);
  const int cell = desktop->GetValue();
  // The fields are read only while the cell button is checked, so leftover text in them cannot
  // block OK for the other choices.
  if (desktop->ButtonState(kDesktopCell) == BST_CHECKED) {
    if (!ReadDesktopNumber(kRowField, working->iVDRow)) return 0;
    if (!ReadDesktopNumber(kColumnField, working->iVDCol)) return 0;
  } else if (cell == -1 || cell == -2) {
    // Both fields get the same marker, so a mixed pair such as -1 and -2 becomes uniform once it
    // is stored.
    working->iVDRow = working->iVDCol = cell;
  }
  working->bVDFixed = ReadBox(kSticked, shownSticked_);
  // A record equal to the default is not kept: the entry then has none. LinkSheet::CanClose relies
  // on this difference, as a null WindowPosition makes the shortcut keep its own show state.
  if (SameRecord(*working, WindowPosition())) {
    delete item->WindowPosition;
    item->WindowPosition = nullptr;
  } else {
    if (!item->WindowPosition) item->WindowPosition = new WindowPosition;
    *item->WindowPosition = *working;
  }
  return 1;
}

// ---------------------------------------------------------------- window-size dialog

WindowSizeDialog::WindowSizeDialog(HWND parent, HMODULE module, WindowPosition* record)
    : ZModalDialog(App.hInstance, module, kWindowSizeTemplate, parent), position(record) {}

// The dialog window itself serves as the sample and takes the stored place and size. Only -1 in
// all four fields means that none is stored; a single other value is enough to move it.
void WindowSizeDialog::AfterInit() {
  if (!position) return;
  const WindowPosition& p = *position;
  if (p.iNormX != -1 || p.iNormY != -1 || p.iNormDX != -1 || p.iNormDY != -1)
    MoveWindow(hwnd, p.iNormX, p.iNormY, p.iNormDX, p.iNormDY, TRUE);
}

int WindowSizeDialog::CanClose(int* id) {
  // Only OK stores the rectangle. Width and height are differences, as MoveWindow expects them in
  // AfterInit: left 100 and right 500 give a width of 400.
  if (*id == IDOK && position && hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    position->iNormX = r.left;
    position->iNormY = r.top;
    position->iNormDX = r.right - r.left;
    position->iNormDY = r.bottom - r.top;
  }
  return 1;
}

void WindowSizeDialog::OnCommand(HWND, int id, HWND, int) {
  if (id != kDefaultSizeButton) return;
  // Four times -1 is the form that AfterInit reads as no stored size.
  if (position) position->iNormX = position->iNormY = position->iNormDX = position->iNormDY = -1;
  EndDialog(kDefaultSizeButton);
}

// ---------------------------------------------------------------- window picker

uint32_t WindowPickerMouseEvent(uint32_t, uintptr_t, HookEvent* event, uintptr_t object) {
  auto* picker = reinterpret_cast<WindowPicker*>(object);
  // State 0 means still waiting. Once a choice is made, later events must not change it.
  if (!picker || picker->state != 0) return 1;
  // A press counts from its event: a quick click may be over (its button
  // up again) by the time the event of its press is handled here.
  const uint32_t message = event ? event->mouse.message : 0;
  const bool left = message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
                    message == WM_NCLBUTTONDBLCLK || (GetAsyncKeyState(VK_LBUTTON) & 0x8000);
  const bool right = message == WM_RBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_RBUTTONDBLCLK ||
                     message == WM_NCRBUTTONDBLCLK || (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
  // Escape has no message of its own here; its key state is looked at when an event reaches this
  // callback.
  const bool escape = GetAsyncKeyState(VK_ESCAPE) & 0x8000;
  if (left || right || escape) {
    // Left wins over right, and right over Escape, when several are down at once. RunWindowPicker
    // reads the result: 3 takes the position, 2 resets it, 1 leaves it alone.
    picker->state = left ? 3 : right ? 2 : 1;
    // The picker lives on the stack of RunWindowPicker, so its registration has to end before that
    // function returns.
    UnregisterHookCallback(7, nullptr, 0, WindowPickerMouseEvent, picker);
    // The release goes nowhere either.
    while ((GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON) | GetAsyncKeyState(VK_ESCAPE)) & 0x8000)
      Sleep(10);
  }
  return 1;
}

void RunWindowPicker(HWND owner, WindowPosition* position) {
  if (!position) return;
  PumpMessages(&App, 100);
  char text[512];
  AppMessageBox(owner, LoadLanguageText(IDL_PICK_MIN_POSITION, text, sizeof text), "", MB_ICONHAND | MB_TOPMOST);
  PumpMessages(&App, 500);
  WindowPicker picker;
  picker.position = position;
  SetCursor(LoadCursorA(App.hInstance, MAKEINTRESOURCEA(5)));
  // The callback ends the loop by setting state. If the registration fails, state stays 0 and the
  // position is left unchanged.
  if (RegisterHookCallback(7, nullptr, 0, WindowPickerMouseEvent, &picker, 0)) {
    while (picker.state == 0) PumpMessages(&App, 100);
  }
  if (picker.state == 3) {
    POINT at;
    // The callback has waited for the button to come up, so this is where the pointer is after the
    // release, not at the press.
    GetCursorPos(&at);
    position->iMinX = at.x;
    position->iMinY = at.y;
  } else if (picker.state == 2) {
    position->iMinX = position->iMinY = -1;
  }
  SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));  // IDC_ARROW
}

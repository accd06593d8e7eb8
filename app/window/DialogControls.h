// Dialog controls: the objects a dialog gives the controls it cares about.
// A control object registers with its dialog, which routes the control's
// WM_COMMAND notifications and owner-draw requests to it; it reads and
// writes the control's value, enables and disables the control (directly or
// through the page of a tabbed dialog) and shows the control's tooltip from
// the dialog's tooltip table.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"

class ZDialog;
class ZPropertyPage;
class AttachedWindow;

class DialogControl {
public:
  // Binds to the dialog item of the id (none for -1 or while the dialog has
  // no window), registers with the dialog and, when the dialog names a
  // tooltip table and dialog tooltips are on, registers the control's tip.
  DialogControl(ZDialog* dialog, int controlId, int value);
  DialogControl(const DialogControl&) = delete;
  DialogControl& operator=(const DialogControl&) = delete;

  // ---- virtual operations, in slot order ----
  virtual ~DialogControl();                                                      // 0
  virtual void OnClick();                                                        // 1
  virtual int Init();                                                            // 2
  virtual void UnregisterTooltip();                                              // 3
  virtual void SetValue(int newValue);                                           // 4
  virtual int GetValue();                                                        // 5
  virtual int OnCommand(HWND window, int id, HWND control, int notification);    // 6
  virtual int OwnsId(int id);                                                    // 7

  // The control window's whole text; its length (0 when memory failed).
  int GetText(Char& out);
  // Enables or disables the control window, through the page when given.
  void Enable(int enable, ZPropertyPage* page);
  void EnableById(int enable, ZPropertyPage* page);

  // ---- fields, in order ----
  HWND controlWindow = nullptr;
  AttachedWindow* overlay = nullptr;
  int32_t value = 0;
  ZDialog* dialog = nullptr;
  int32_t controlId = -1;
  int32_t forward = 0;
  int32_t tooltipRegistered = 0;
};

class ButtonControl : public DialogControl {
public:
  using DialogControl::DialogControl;
  int OnCommand(HWND window, int id, HWND control, int notification) override;
  virtual int OnDoubleClick();                                                   // 8
};

// The OK button of a modal dialog whose CanClose refused OK: ends the
// dialog with 0.
class ModalOkButton : public ButtonControl {
public:
  ModalOkButton(ZDialog* dialog, int controlId) : ButtonControl(dialog, controlId, 0) {}
  void OnClick() override;
};

// A plain radio button (BS_RADIOBUTTON) that toggles on each click; other
// button styles are left as the system set them.
class ToggleButton : public ButtonControl {
public:
  ToggleButton(ZDialog* dialog, int controlId) : ButtonControl(dialog, controlId, 0) {}
  void OnClick() override;
};

// A button whose every notification counts as a click.
class AlwaysClickButton : public ButtonControl {
public:
  using ButtonControl::ButtonControl;
  int OnCommand(HWND window, int id, HWND control, int notification) override;
};

// An edit control whose value is an integer shown with the thousands
// separator of the locale.
class TextControl : public DialogControl {
public:
  TextControl(ZDialog* dialog, int controlId);
  void SetValue(int newValue) override;
  int GetValue() override;
  int OnCommand(HWND window, int id, HWND control, int notification) override;
  virtual void SetText(const char* text);                                        // 8
  virtual int OnChange();                                                        // 9
  virtual int OnErrSpace();                                                      // 10
  virtual int OnHScroll();                                                       // 11
  virtual int OnVScroll();                                                       // 12
  virtual int OnKillFocus();                                                     // 13
  virtual int OnSetFocus();                                                      // 14
  virtual int OnMaxText();                                                       // 15
  virtual int OnUpdate();                                                        // 16

  HWND editWindow = nullptr;
};

class ComboBoxControl : public DialogControl {
public:
  ComboBoxControl(ZDialog* dialog, int controlId, int value = 0);
  ~ComboBoxControl() override;
  // Appends an entry with its value.
  void AddItem(int itemValue, const char* text);
  // Selects the first entry whose value equals newValue (no match: unchanged).
  void SetValue(int newValue) override;
  // The value of the selected entry, 0 when nothing is selected.
  int GetValue() override;
  int OnCommand(HWND window, int id, HWND control, int notification) override;
  virtual int OnCloseUp();                                                       // 8
  virtual int OnDoubleClick();                                                   // 9
  virtual int OnDropDown();                                                      // 10
  virtual int OnEditChange();                                                    // 11
  virtual int OnEditUpdate();                                                    // 12
  virtual int OnErrSpace();                                                      // 13
  virtual int OnKillFocus();                                                     // 14
  virtual int OnSelChange();                                                     // 15
  virtual int OnSelEndCancel();                                                  // 16
  virtual int OnSelEndOk();                                                      // 17
  virtual int OnSetFocus();                                                      // 18
  virtual void DrawEntry(HWND window, DRAWITEMSTRUCT* record);                   // 19
  virtual void MeasureEntry(HWND window, MEASUREITEMSTRUCT* record);             // 20

  HWND comboWindow = nullptr;
  int32_t* values = nullptr;
  int32_t valueCount = 0;
};

class ListBoxControl : public DialogControl {
public:
  ListBoxControl(ZDialog* dialog, int controlId, int value = 0) : DialogControl(dialog, controlId, value) {}
  int OnCommand(HWND window, int id, HWND control, int notification) override;
  virtual int OnDoubleClick();                                                   // 8
  virtual int OnErrSpace();                                                      // 9
  virtual int OnKillFocus();                                                     // 10
  virtual int OnSelChange();                                                     // 11
  virtual int OnSetFocus();                                                      // 12
  virtual int OnSelCancel();                                                     // 13
  virtual void DrawEntry(HWND window, DRAWITEMSTRUCT* record);                   // 14
  virtual void MeasureEntry(HWND window, MEASUREITEMSTRUCT* record);             // 15
};

// One object for several buttons, each with a value.
class ButtonGroup : public DialogControl {
public:
  struct ButtonRecord {
    int32_t id;
    int32_t value;
    int32_t tooltipRegistered;
    ButtonRecord* next;
  };
  ButtonGroup(ZDialog* dialog, int groupId = -1, int value = 0) : DialogControl(dialog, groupId, value) {}
  ~ButtonGroup() override;
  void AddButton(int buttonId, int buttonValue);
  void FreeButtons();
  // Enables every button (through the page when given); 0 without a dialog.
  int EnableAll(int enable, ZPropertyPage* page);
  void EnableButton(int buttonId, int enable, ZPropertyPage* page);
  int OwnsId(int id) override;
  int OnCommand(HWND window, int id, HWND control, int notification) override;
  void UnregisterTooltip() override;
  virtual void OnClick(int buttonId);                                            // 8
  using DialogControl::OnClick;

  // BM_GETCHECK of a button; 0 when the dialog has no window.
  int ButtonState(int buttonId) const;
  void SetButtonState(int buttonId, int state);
  ButtonRecord* FindButton(int buttonId) const;

  ButtonRecord* buttons = nullptr;
  int32_t current = 0;
};

// Exactly one button's value is the group's value.
class RadioGroup : public ButtonGroup {
public:
  using ButtonGroup::ButtonGroup;
  void OnClick(int buttonId) override;
  using ButtonGroup::OnClick;
  void SetValue(int newValue) override;
  int GetValue() override;
};

// Each checked button adds its value bits; with the three-state flag a click
// cycles unchecked, indeterminate, checked; with kCheckedFirst it cycles
// unchecked, checked, indeterminate.
class CheckGroup : public ButtonGroup {
public:
  enum { kThreeState = 1, kCheckedFirst = 2 };
  CheckGroup(ZDialog* dialog, int groupId = -1, int value = 0, int threeState = 0)
      : ButtonGroup(dialog, groupId, value), threeState(threeState) {}
  void OnClick(int buttonId) override;
  using ButtonGroup::OnClick;
  void SetValue(int bits) override;
  int GetValue() override;
  virtual void SetValueMixed(int bits, int mixed);                               // 9
  // The OR of the checked buttons' values; *mixed the OR of the undecided ones.
  int GetValueMixed(int* mixed);

  int32_t threeState = 0;
};

// An owner-drawn static control.
class PaintedControl : public DialogControl {
public:
  PaintedControl(ZDialog* dialog, int controlId, int value = 0) : DialogControl(dialog, controlId, value) {}
  virtual void Paint(HWND window, DRAWITEMSTRUCT* record);                       // 8
  virtual void GetSize(HWND window, MEASUREITEMSTRUCT* record);                  // 9
};

// A picture named by the control's text: "B;n" a bitmap, "I;n" bitmap n
// masked by bitmap n + 1, "i;n" an icon of the template module, "i;file n"
// the icon n of a file.
class PictureControl : public PaintedControl {
public:
  PictureControl(ZDialog* dialog, int controlId);
  ~PictureControl() override;
  void Paint(HWND window, DRAWITEMSTRUCT* record) override;
  void GetSize(HWND window, MEASUREITEMSTRUCT* record) override;
  void SetColor(COLORREF colour);
  void SetBackground(COLORREF colour);
  void SetIconFromFile(const char* file, int iconIndex);
  // Drops the picture (bitmaps, mask and, when owned, the icon).
  void DropPicture();
  void ParseText(const char* text);
  // Splits "file index" at the last blank when a decimal number (a sign
  // allowed) follows it (the file name may hold blanks); otherwise the whole
  // text is the file and the index is 0. hasIndex tells which.
  static int SplitFileAndIndex(const char* text, char* file, int size, int* hasIndex = nullptr);

  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
  HBITMAP mask = nullptr;
  HBRUSH brush = nullptr;
  int ownsIcon = 0;

private:
  void Repaint();
};

// ---- the dialog tooltip tables ----

// One cache of the last table read, shared by all dialogs.
struct DialogTooltipCache {
  HRSRC found = nullptr;
  HMODULE module = nullptr;
  uint32_t tableId = 0;
  HGLOBAL loaded = nullptr;
  const uint8_t* data = nullptr;
};
extern DialogTooltipCache TooltipCache;

// A table is RT_RCDATA in the dialog's template module: records of a 16-bit
// control id followed by a NUL-terminated text; id 0 ends it.
struct DialogTooltipTable {
  static const char* Lookup(DialogTooltipCache* cache, HMODULE module, uint32_t tableId, int controlId);
  static void Free(DialogTooltipCache* cache);
};

// Whether controls of dialogs register tooltips (the UseDialogToolTips setting).
int DialogToolTipsEnabled();
// The tooltip text of a control of the dialog, or null.
const char* DialogTooltipText(ZDialog* dialog, int controlId);

// ---- selection in the owner-drawn list boxes of list windows ----

// What a list window offers these functions: its list box and a notice
// after each selection change (the message used and its result).
class ListBoxHost {
public:
  virtual ~ListBoxHost() = default;
  virtual HWND ListBoxWindow() = 0;
  virtual void SelectionNotify(UINT message, LRESULT result) {}
};

int GetListItemAtCursor(ListBoxHost* host);
int GetListSelection(ListBoxHost* host);
int GetFirstSelectedListItem(ListBoxHost* host);
LRESULT SetListSelection(ListBoxHost* host, int index);
LRESULT SelectListItem(ListBoxHost* host, int index, int select);
int IsListItemSelected(ListBoxHost* host, int index);
int HasListSelection(ListBoxHost* host);

// The item sheet framework: the pages' shared helpers, the tabbed dialog
// that holds them, and the sheets built from them.
#include "config/ItemSheet.h"
#include <cstdio>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/window/TabControl.h"
#include "base/MsgBox.h"
#include "config/ConfigSheet.h"
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

namespace {
constexpr uint32_t kBaseHelpContext = 90;
constexpr uint32_t kItemTooltipTable = 2;
}  // namespace

// ---------------------------------------------------------------- ItemPage

ItemPage::~ItemPage() { SetItemQuietly(nullptr); }

void ItemPage::SetItemQuietly(GItem* newItem) {
  if (newItem == item) return;
  if (newItem) newItem->AddRef();
  GItem* old = item;
  item = newItem;
  if (old) old->Release();
}

void ItemPage::SetItem(GItem* newItem) {
  SetItemQuietly(newItem);
  OnDataChanged();
}

std::string ItemPage::FieldText(int controlId) const {
  if (!sheet || !sheet->hwnd) return "";
  char text[kItemFieldLimit + 1] = "";
  GetDlgItemTextA(sheet->hwnd, controlId, text, sizeof text);
  return text;
}

void ItemPage::ShowText(int controlId, const char* text) const {
  if (sheet && sheet->hwnd) SetDlgItemTextA(sheet->hwnd, controlId, text ? text : "");
}

void ItemPage::Refuse(UINT textId, UINT captionId) const {
  char text[1024];
  Refuse(std::string(LoadLanguageText(textId, text, sizeof text)), captionId);
}

void ItemPage::Refuse(const std::string& text, UINT captionId) const {
  char title[260];
  LoadLanguageText(captionId ? captionId : IDL_TITLE, title, sizeof title);
  AppMessageBox(sheet ? sheet->hwnd : nullptr, text.c_str(), title, MB_OK | MB_ICONHAND);
}

int ItemPage::ReadBox(int controlId, int shown) const {
  if (!sheet || !sheet->hwnd) return shown;
  HWND box = GetDlgItem(sheet->hwnd, controlId);
  if (!box) return shown;
  const LONG kind = GetWindowLongA(box, GWL_STYLE) & BS_TYPEMASK;
  const bool threeState = kind == BS_3STATE || kind == BS_AUTO3STATE;
  const int showing = shown == -1 ? (threeState ? -1 : 0) : shown;
  const int read = ReadSettingFromBox(sheet, controlId);
  return read == showing ? shown : read;
}

bool ItemPage::AskYes(const std::string& text) const {
  char title[260];
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  return AppMessageBox(sheet ? sheet->hwnd : nullptr, text.c_str(), title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// ---------------------------------------------------------------- TabbedPropertyDialog

TabbedPropertyDialog::TabbedPropertyDialog(HWND parent, GItem* edited, uint32_t sheetHelpContext)
    : ZModalDialog(App.hInstance, nullptr, kItemSheetFrameTemplate, parent), item(edited) {
  helpContext = kBaseHelpContext;
  tooltipTableId = kItemTooltipTable;
  char stem[16];
  LoadProgramTextOr(IDS_QLCF, "QLCF", stem, sizeof stem);
  // The configured language's library, else the English one.
  library = LoadDialogLibrary(stem);
  templateModule = library;
  RegisterTabCtlClass();
  helpContext = sheetHelpContext;
}

TabbedPropertyDialog::~TabbedPropertyDialog() {
  // The pages (members of the derived sheet) are gone already; the
  // library goes last.
  if (library) FreeLibrary(library);
  library = nullptr;
}

void ShowDialogLibraryMissing(HWND parent) {
  char stem[16], format[512], text[MAX_PATH + 512], title[260];
  LoadProgramTextOr(IDS_QLCF, "QLCF", stem, sizeof stem);
  LoadLanguageText(IDL_DIALOG_LIBRARY_MISSING, format, sizeof format);
  std::snprintf(text, sizeof text, format, ResourceLibraryName(stem));
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  AppMessageBox(parent, text, title, MB_OK | MB_ICONHAND | MB_TOPMOST);
}

INT_PTR TabbedPropertyDialog::Run() {
  if (!library) {
    // Nothing to show the sheet with: say which library is missing, once.
    ShowDialogLibraryMissing(creationParent);
    LastModalResult = 0;
    return 0;
  }
  const INT_PTR result = DoModal();
  // A hotkey the Hotkey page accepted is written now, unless the caller
  // stores the entry first; a cancelled sheet forgets it.
  SettleHotkeyChange(result == 1);
  return result;
}

void TabbedPropertyDialog::Init() {
  for (ItemPage* page : tabOrder) page->SetItemQuietly(item);
  for (ItemPage* page : tabOrder) page->AddToSheet(this);
}

void TabbedPropertyDialog::OnInitDialog(int) {
  // No ModalOkButton: an OK that a page refused leaves the sheet open.
  for (ItemPage* page : initOrder) page->OnInitDialog(0);
}

void TabbedPropertyDialog::AfterInit() {
  for (ItemPage* page : dataOrder) page->OnDataChanged();
  if (!tabOrder.empty()) focusControl = static_cast<uint32_t>(tabOrder.front()->FirstControl());
  // Opened from a menu of a program in the background: the sheet takes the
  // foreground, or the keys go elsewhere.
  SetForegroundWindow(hwnd);
  if (focusControl)
    if (HWND first = GetDlgItem(hwnd, static_cast<int>(focusControl))) SetFocus(first);
}

void TabbedPropertyDialog::OnTimer(HWND window, UINT_PTR id) {
  // A sheet asked to the front by a program in the background may be
  // activated late, which gives the focus to its first control: the focus
  // control gets it once the sheet is in front (a few seconds at most).
  if (id == kFocusTimerId && GetForegroundWindow() != window && ++focusTries_ < 20) {
    SetForegroundWindow(window);
    if (focusControl)
      if (HWND first = GetDlgItem(window, static_cast<int>(focusControl))) SetFocus(first);
    return;
  }
  ZModalDialog::OnTimer(window, id);
}

int TabbedPropertyDialog::CanClose(int* id) {
  if (*id != IDOK) return 1;
  for (ItemPage* page : validateOrder) {
    // The page that refused has told the user; the sheet stays open on
    // the current tab.
    if (!page->Validate()) return 0;
  }
  return 1;
}

int TabbedPropertyDialog::SetItem(GItem* newItem) {
  // The pages hold the counted references: each lets go of the old item.
  item = newItem;
  for (ItemPage* page : tabOrder) page->SetItem(newItem);
  return 1;
}

// ---------------------------------------------------------------- sheets

INIItemSheet::INIItemSheet(HWND parent, GItem* edited) : TabbedPropertyDialog(parent, edited, 80) {
  tabOrder = {&executable, &position, &icon, &hotkey};
  initOrder = {&executable, &icon, &position, &hotkey};
  dataOrder = {&executable, &icon, &position, &hotkey};
  validateOrder = {&executable, &icon, &position, &hotkey};
}

SubINIItemSheet::SubINIItemSheet(HWND parent, GItem* edited) : TabbedPropertyDialog(parent, edited, 60) {
  tabOrder = {&subMenu, &flags, &position, &icon, &hotkey};
  initOrder = {&subMenu, &flags, &icon, &position, &hotkey};
  dataOrder = {&subMenu, &flags, &icon, &position, &hotkey};
  validateOrder = {&subMenu, &icon, &position, &flags, &hotkey};
}

SubDirItemSheet::SubDirItemSheet(HWND parent, GItem* edited) : TabbedPropertyDialog(parent, edited, 70) {
  tabOrder = {&directory, &filter, &flags, &position, &icon, &hotkey};
  initOrder = {&directory, &flags, &filter, &icon, &position, &hotkey};
  dataOrder = {&directory, &filter, &icon, &position, &flags, &hotkey};
  validateOrder = {&directory, &filter, &icon, &position, &flags, &hotkey};
}

RunItemSheet::RunItemSheet(HWND parent, GItem* edited) : TabbedPropertyDialog(parent, edited, 100) {
  tabOrder = {&command, &position};
  initOrder = {&command, &position};
  dataOrder = {&command, &position};
  validateOrder = {&command, &position};
}

void RunItemSheet::OnInitDialog(int zero) {
  char caption[260];
  SetWindowTextA(hwnd, LoadLanguageText(IDL_RUN_DIALOG_CAPTION, caption, sizeof caption));
  TabbedPropertyDialog::OnInitDialog(zero);
}

void RunItemSheet::AfterInit() {
  TabbedPropertyDialog::AfterInit();
  if (HWND field = GetDlgItem(hwnd, command.FirstControl())) SetFocus(field);
}

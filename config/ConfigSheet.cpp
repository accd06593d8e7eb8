// The configuration sheet: its construction over a fresh working record,
// the close that validates, writes and applies, and RunConfigDialog, which
// makes the written settings current in the running program.
#include "config/ConfigSheet.h"
#include <cstdio>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/HandlerSlots.h"
#include "app/ShellSwitch.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/window/TabControl.h"
#include "app/window/WindowFrame.h"
#include "base/MsgBox.h"
#include "config/ColorPage.h"
#include "config/ConfigDialog.h"
#include "config/ConfigWriter.h"
#include "items/TriggerMenus.h"
#include "menuview/DrawStyle.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/IconDatabase.h"

namespace {
constexpr uint32_t kSheetHelpContext = 20;
constexpr uint32_t kSheetTooltipTable = 1;

// Repaints every window of this thread, so that open menus and lists take
// the new draw style at once.
BOOL CALLBACK RepaintWindow(HWND window, LPARAM) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}
}  // namespace

// ---------------------------------------------------------------- check boxes

void ShowSettingInBox(ZDialog* sheet, int controlId, int value) {
  if (!sheet || !sheet->hwnd) return;
  HWND box = GetDlgItem(sheet->hwnd, controlId);
  if (!box) return;
  const LONG kind = GetWindowLongA(box, GWL_STYLE) & BS_TYPEMASK;
  const bool threeState = kind == BS_3STATE || kind == BS_AUTO3STATE;
  WPARAM state = static_cast<WPARAM>(value);
  if (value == -1) state = threeState ? BST_INDETERMINATE : BST_UNCHECKED;
  SendMessageA(box, BM_SETCHECK, state, 0);
}

int ReadSettingFromBox(ZDialog* sheet, int controlId) {
  if (!sheet || !sheet->hwnd) return 0;
  const LRESULT state = SendDlgItemMessageA(sheet->hwnd, controlId, BM_GETCHECK, 0, 0);
  if (state == BST_INDETERMINATE) return -1;
  return state == BST_CHECKED ? 1 : 0;
}

// ---------------------------------------------------------------- pages

ButtonControl* ConfigPage::Box(int controlId, int forwardToSheet) {
  auto* box = new ButtonControl(sheet, controlId, 0);
  box->forward = forwardToSheet;
  return box;
}

void ConfigPage::Refuse(UINT textId, UINT titleId) const {
  char text[512], title[260];
  LoadLanguageText(textId, text, sizeof text);
  LoadLanguageText(titleId, title, sizeof title);
  AppMessageBox(sheet ? sheet->hwnd : nullptr, text, title, MB_OK | MB_ICONHAND);
}

// ---------------------------------------------------------------- the sheet

ConfigSheet::ConfigSheet(HWND parent) : ZModalDialog(App.hInstance, nullptr, kConfigFrameTemplate, parent) {
  char stem[16];
  LoadProgramTextOr(IDS_QLCF, "QLCF", stem, sizeof stem);
  library = LoadDialogLibrary(stem);
  if (!library) {
    // Nothing to show the sheet with: say which library is missing.
    char format[512], text[MAX_PATH + 512], title[260];
    LoadLanguageText(IDL_DIALOG_LIBRARY_MISSING, format, sizeof format);
    std::snprintf(text, sizeof text, format, ResourceLibraryName(stem));
    LoadLanguageText(IDL_TITLE, title, sizeof title);
    AppMessageBox(parent, text, title, MB_OK | MB_ICONHAND | MB_TOPMOST);
    LastModalResult = 0;
    return;
  }
  templateModule = library;
  helpContext = kSheetHelpContext;
  tooltipTableId = kSheetTooltipTable;
  working = new AppConfig;
  ReadConfig(*working);
  LoadTriggerMenuItems(*working);
  openedXMousePopupDelay = working->XMousePopupDelay;
  RegisterTabCtlClass();
  DoModal();
}

ConfigSheet::~ConfigSheet() {
  ReleaseWorking();
  if (library) FreeLibrary(library);
  library = nullptr;
}

void ConfigSheet::ReleaseWorking() {
  if (!working) return;
  ReleaseTriggerMenuItems(*working);
  ReleaseConfigRecord(*working);
  delete working;
  working = nullptr;
}

void ConfigSheet::Init() {
  for (ConfigPage* page : pages_) page->SetRecord(working);
  if (HWND tab = GetDlgItem(hwnd, kTabPlaceholderId)) SendMessageA(tab, TCM_SETPAGESONDEMAND, 1, 0);
  for (ConfigPage* page : pages_) page->AddToSheet(this);
}

void ConfigSheet::OnInitDialog(int) {
  for (ConfigPage* page : pages_)
    if (page->HasControls()) page->OnInitDialog(0);
}

LRESULT ConfigSheet::OnNotify(HWND window, WPARAM controlId, NMHDR* header) {
  if (!header || header->code != TCN_PAGEMADE || !working) return ZModalDialog::OnNotify(window, controlId, header);
  const int key = reinterpret_cast<TabPageNotice*>(header)->key;
  for (ConfigPage* page : pages_) {
    if (page->pageTemplateId != key) continue;
    page->OnInitDialog(0);
    page->OnDataChanged();
  }
  return 0;
}

void ConfigSheet::AfterInit() {
  for (ConfigPage* page : pages_)
    if (page->HasControls()) page->OnDataChanged();
  focusControl = kStyleCombo;
  // Opened from a menu of a program in the background: the sheet takes the
  // foreground, or the keys go elsewhere.
  SetForegroundWindow(hwnd);
  if (HWND combo = GetDlgItem(hwnd, kStyleCombo)) SetFocus(combo);
}

void ConfigSheet::OnTimer(HWND window, UINT_PTR id) {
  // The activation of a window asked to the front by a program in the
  // background can come late, and it gives the focus to the first control:
  // the style combo gets it once the sheet is in front (a few seconds at
  // most).
  if (id == kFocusTimerId && GetForegroundWindow() != window && ++focusTries_ < 20) {
    SetForegroundWindow(window);
    if (HWND combo = GetDlgItem(window, kStyleCombo)) SetFocus(combo);
    return;
  }
  ZModalDialog::OnTimer(window, id);
}

void ConfigSheet::OnCommand(HWND, int id, HWND, int) {
  if (!working) return;
  bool rebuild = false;
  switch (id) {
    case kStyleCombo:
      if (settings.style && settings.style->GetValue() != working->DrawStyle) {
        working->DrawStyle = settings.style->GetValue();
        rebuild = true;
      }
      break;
    case kWithIconsBox:
      if (settings.withIcons && ReadSettingFromBox(this, kWithIconsBox) != working->WithIcons) {
        working->WithIcons = ReadSettingFromBox(this, kWithIconsBox);
        rebuild = true;
      }
      break;
    case kIconSize32:
    case kIconSize24:
    case kIconSize16:
      if (settings.iconSize) {
        const int size = settings.iconSize->GetValue();
        if (size && size != working->IconSize) {
          working->IconSize = size;
          working->ItemMenuFont.lfHeight = size == 32 ? -19 : size == 24 ? -16 : -11;
          rebuild = true;
        }
      }
      break;
    // The font and colour buttons have changed the record by now.
    case 4001:
    case 4002:
    case 4011:
    case 4012:
    case 4021:
    case 4022: rebuild = true; break;
    default: break;
  }
  if (rebuild && color.sample) color.sample->Rebuild();
}

int ConfigSheet::CanClose(int* id) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // IDC_WAIT
  if (*id == IDOK && working) {
    for (ConfigPage* page : pages_) {
      if (!page->HasControls()) continue;
      if (!page->Validate()) {
        SetCursor(previous);
        return 0;
      }
    }
    if (working->MenuWMOldMMode != Config.MenuWMOldMMode) {
      char text[512], title[260];
      LoadLanguageText(IDL_OLD_MENU_MODE_NOTICE, text, sizeof text);
      LoadLanguageText(IDL_TITLE, title, sizeof title);
      AppMessageBox(hwnd, text, title, MB_OK | MB_ICONINFORMATION);
    }
    // A refused write has shown its box: the sheet stays open with the
    // user's values, and nothing outside the files changes.
    if (!WriteConfig(*working, &openedXMousePopupDelay)) {
      SetCursor(previous);
      return 0;
    }
    if (mouse.delayToStore >= 0) WriteMenuShowDelay(mouse.delayToStore);
    if (working->ClrBackground != Config.ClrBackground) ResetIconCache(&App);
    if (settings.useAsShell) {
      const int shell = ReadSettingFromBox(this, kUseAsShellBox);
      if (shell != -1 && shell != IsThisProgramTheShell(&App)) InstallAsShell(&App, shell);
    }
  }
  ReleaseWorking();
  SetCursor(previous);
  return 1;
}

// ---------------------------------------------------------------- running it

void RunConfigDialog(AppConfig* config) {
  if (!config) config = &Config;
  auto* sheet = new ConfigSheet(nullptr);
  if (LastModalResult == 1) {
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // IDC_WAIT
    ReloadConfig(*config);
    LoadTriggerMenuItems(*config);
    if (config == &Config) {
      MenuDrawStyle* old = GlobalDrawStyle;
      GlobalDrawStyle = CreateDrawStyle(config->DrawStyle, *config);
      if (GlobalDrawStyle) GlobalDrawStyle->installed = 1;
      delete old;
      if (FrameworkSlots.applySettings) FrameworkSlots.applySettings();
      CacheFrameMetrics();
      EnumThreadWindows(GetCurrentThreadId(), RepaintWindow, 0);
    }
    SetCursor(previous);
  }
  delete sheet;
}

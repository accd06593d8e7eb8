// The caption strips of the menu windows, their buttons and the status
// texts about the list's selection (the history button: History.cpp).
#include "menuview/MenuWindowStrip.h"
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Intl.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/window/ToolTip.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListModel.h"
#include "menuview/PopupMenu.h"
#include "shell/DirItems.h"
#include "draw/GdiHandles.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

int PressedPartCode = 0;
int CurrentPartCode = 0;

int ReadSupportCmdLine() {
  return static_cast<int>(GetPrivateProfileIntA("CmdLine", "SupportCmdLine", 0, Config.IniPath.c_str()));
}

// ------------------------------------------------------------ strip window

CaptionStripWindow::CaptionStripWindow(HWND parent, CaptionStrip* strip)
    : ZWindow(App.hInstance, "PWZPopClass_T", parent, 0, nullptr, CS_DBLCLKS), Strip(strip) {
  // A class brush may be given as a system colour index plus one instead of a real handle.
  WindowCreationBlock.windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  // The strip's class paints with the button face, not the menu colour.
  SetBackgroundBrush(nullptr);
  WindowCreationBlock.style = WS_CHILD | WS_VISIBLE;
  WindowCreationBlock.title = "";
  WindowCreationBlock.x = WindowCreationBlock.y = 0;
  WindowCreationBlock.width = WindowCreationBlock.height = 0;
}

CaptionStripWindow::~CaptionStripWindow() {
  // Window and strip point at each other, and either may go first. Both links are cut before the
  // delete, or the strip's destructor would write back into this window object while it is being
  // destroyed.
  CaptionStrip* strip = Strip;
  Strip = nullptr;
  if (strip) {
    strip->Object = nullptr;
    delete strip;
  }
}

LRESULT CaptionStripWindow::OnPaint(HWND h) {
  // Strip is null once the strip was deleted ahead of its window; painting then falls to the base
  // class, while the mouse handlers below just swallow their messages.
  if (!Strip) return ZWindow::OnPaint(h);
  Strip->OnPaint();
  return 0;
}
LRESULT CaptionStripWindow::OnMouseMove(HWND, int x, int y, UINT) {
  if (Strip) Strip->OnMouseMove(x, y);
  return 0;
}
LRESULT CaptionStripWindow::OnLButtonDown(HWND, int, int x, int y, UINT) {
  if (Strip) Strip->OnLButtonDown(x, y);
  return 0;
}
LRESULT CaptionStripWindow::OnLButtonUp(HWND, int x, int y, UINT) {
  if (Strip) Strip->OnLButtonUp(x, y);
  return 0;
}
LRESULT CaptionStripWindow::OnRButtonDown(HWND, int, int x, int y, UINT) {
  if (Strip) Strip->OnRButtonDown(x, y);
  return 0;
}
LRESULT CaptionStripWindow::OnSize(HWND h, int type, int width, int height) {
  if (Strip) Strip->OnSize(width, height);
  return ZWindow::OnSize(h, type, width, height);
}

// ------------------------------------------------------------ caption strip

CaptionStrip::CaptionStrip(HWND parent) : LayoutElement(nullptr, &GlobalDrawStyle) { Create(parent); }

CaptionStrip::~CaptionStrip() {
  if (Object) Object->Strip = nullptr;
}

// Runs from the constructor, where an override in a derived class is not yet reached.
int CaptionStrip::Create(HWND parent) {
  Object = new CaptionStripWindow(parent, this);
  if (!Object) return 0;
  if (!Object->Create()) {
    // Unlinked first, because the window's destructor deletes the strip it still points to, and
    // that is this object, still under construction.
    Object->Strip = nullptr;
    delete Object;
    Object = nullptr;
    return 0;
  }
  Window = Object->hwnd;
  return 1;
}

void CaptionStrip::OnPaint() {
  PaintDC dc(Window);
  PaintAll(dc.get());
}

void CaptionStrip::RepaintPart(StripPart* part) {
  WindowDC dc(Window);
  if (dc) PaintPart(dc.get(), part);
}

// Slots are tried in order and the first part hit decides, so a text part in a lower slot hides a
// button beneath it, and of two buttons sharing an edge the lower slot wins.
int CaptionStrip::ButtonAt(int x, int y) {
  const POINT p = {x, y};
  for (int i = 0; Parts && i < SlotCount; ++i) {
    StripPart* part = Parts[i];
    if (!part) continue;
    RECT r;
    if (part->KindFlags & StripPart::KindButton) r = part->Rect;
    else ClipPartRect(&part->Rect, &r);
    // All four edges count.
    if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom)
      return (part->KindFlags & StripPart::KindButton) ? static_cast<PanelButton*>(part)->Id : 0;
  }
  return 0;
}

PanelButton* CaptionStrip::FindButton(int code) {
  for (int i = 0; Parts && i < SlotCount; ++i)
    if (Parts[i] && (Parts[i]->KindFlags & StripPart::KindButton) && static_cast<PanelButton*>(Parts[i])->Id == code)
      return static_cast<PanelButton*>(Parts[i]);
  return nullptr;
}

void CaptionStrip::OnLButtonDown(int x, int y) {
  const int code = ButtonAt(x, y);
  PanelButton* button = code ? FindButton(code) : nullptr;
  if (!button) return;
  CurrentPartCode = PressedPartCode = code;
  RepaintPart(button);
  if (button->ButtonFlags & PanelButton::ActsOnPress) {
    // Held in a local because the action may take the window and this strip with it. The check
    // afterwards must ask IsWindow first, before it reads a member.
    HWND window = Window;
    button->Action(window);
    CurrentPartCode = PressedPartCode = 0;
    // The action's popup may have outlived the strip.
    if (IsWindow(window) && Object && FindButton(code) == button) {
      OnButtonAction(button);
      RepaintPart(button);
    }
    return;
  }
  // From here the moves and the release arrive even when the mouse leaves the strip. Buttons that
  // act on press have returned above without taking the capture.
  SetCapture(Window);
}

void CaptionStrip::OnMouseMove(int x, int y) {
  if (!PressedPartCode) return;
  const int code = ButtonAt(x, y);
  if (code == CurrentPartCode) return;
  PanelButton* button = FindButton(PressedPartCode);
  // Dragging off the pressed button lifts it without ending the press: with 57 pressed, leaving it
  // gives 0 and coming back gives 57 again. Another button under the mouse also gives 0.
  CurrentPartCode = code == PressedPartCode ? code : 0;
  if (button) RepaintPart(button);
}

void CaptionStrip::OnLButtonUp(int x, int y) {
  if (!PressedPartCode) return;
  const int pressed = PressedPartCode;
  PanelButton* button = FindButton(pressed);
  // Cleared before the action runs, so messages handled during it find no press in progress.
  CurrentPartCode = PressedPartCode = 0;
  ReleaseCapture();
  // A release anywhere else cancels the click and just repaints the button.
  if (button && ButtonAt(x, y) == pressed) {
    HWND window = Window;
    if (!(button->ButtonFlags & PanelButton::ActsOnPress)) button->Action(window);
    if (IsWindow(window) && Object && FindButton(pressed) == button) {
      OnButtonAction(button);
      RepaintPart(button);
    }
  } else if (button) {
    RepaintPart(button);
  }
}

void CaptionStrip::OnRButtonDown(int x, int y) {
  const int code = ButtonAt(x, y);
  PanelButton* button = code ? FindButton(code) : nullptr;
  if (!button) return;
  char text[260];
  button->GetTooltip(text, sizeof text);
  RECT r = button->Rect;
  // Both corners are converted in one call from the strip's client area to the screen, which makes
  // the anchor the button's lower left corner in screen coordinates.
  MapWindowPoints(Window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  const POINT anchor = {r.left, r.bottom};
  _PopupToolTip(Window, &anchor, &r, text);
}

// The list ends at a kindFlags of 0xFFFFFFFF or after four entries. Old buttons go first, then the
// new parts fill the empty slots from the lowest up; descriptions that find no slot are dropped
// and the result is still 1.
int CaptionStrip::AddParts(const StripPartDescription* d) {
  if (!Parts) {
    const int width = -1;
    if (!SetParts(1, &width)) return 0;
  }
  DeleteButtons();
  int slot = 0;
  for (int added = 0; d && d->kindFlags != 0xFFFFFFFFu && added < 4; ++d, ++added) {
    while (slot < SlotCount && Parts[slot]) ++slot;
    if (slot >= SlotCount) break;
    StripPart* part = nullptr;
    if (!(d->kindFlags & StripPart::KindButton)) {
      part = new (std::nothrow) StripPart;
    } else if (!(d->kindFlags & StripPart::KindHistory)) {
      part = new (std::nothrow) PanelButton(d->kind, d->buttonFlags, d->text);
    } else {
      part = new (std::nothrow) HistoryButton(d->kind, d->buttonFlags, d->text, d->model);
    }
    if (!part) continue;
    // The static casts to PanelButton rely on these flags, so KindButton must stay in step with
    // the class chosen above.
    part->KindFlags = d->kindFlags;
    part->Text = d->text ? d->text : "";
    part->Rect = d->rect;
    part->Kind = d->kind;
    part->TextFlags = d->textFlags;
    if (d->kindFlags & StripPart::KindButton) static_cast<PanelButton*>(part)->Id = d->id;
    Parts[slot] = part;
  }
  if (Window) InvalidateRect(Window, nullptr, TRUE);
  return 1;
}

void CaptionStrip::DeleteButtons() {
  for (int i = 0; Parts && i < SlotCount; ++i)
    if (Parts[i] && (Parts[i]->KindFlags & StripPart::KindButton)) {
      // The slot is emptied, not closed up, so the text parts keep their index and AddParts can
      // fill the gap.
      delete Parts[i];
      Parts[i] = nullptr;
    }
}

// The caller takes over the reference the history held; null when there is no history button or
// nothing in it.
GItem* CaptionStrip::PopHistory() {
  auto* history = static_cast<HistoryButton*>(FirstHistoryPart());
  return history ? history->Pop() : nullptr;
}

// ------------------------------------------------------------ menu window strip

MenuWindowStrip::MenuWindowStrip(HWND parent) : CaptionStrip(parent) {
  // UpdateStatus fills these fields: count and size of the selection, totals of its container, and
  // the text of a single selected item.
  const int widths[3] = {150, 160, -1};
  SetParts(3, widths);
  Parts[2]->TextFlags = StripPart::TextRight;
}

MenuWindowStrip::~MenuWindowStrip() {
  // A model that outlives its window (a command still holds it) no longer
  // reaches the strip.
  if (Model && Model->Owner == this) Model->Owner = nullptr;
  // Gives back the strip's reference. It has to follow the Owner check, since this release may be
  // the last one.
  SetModel(nullptr);
}

void MenuWindowStrip::SetModel(ItemListModel* model) {
  // The new reference is taken before the old one is dropped, so setting the same model again
  // cannot release it for good in between.
  if (model) model->AddRef();
  if (Model) Model->Release();
  Model = model;
}

// Old buttons are removed even when the answer is 0, so a model of another kind leaves the strip
// with its text fields alone.
int MenuWindowStrip::AddButtons(ItemListModel* model) {
  if (!Parts) return 0;
  DeleteButtons();
  if (!model || model->Kind != ModelKindHierList) return 0;
  const RECT r = {0, 0, -1, 0};
  StripPartDescription buttons[4] = {
      {StripPart::KindButton | StripPart::KindHistory, "", r, 5, 0, 55, PanelButton::ActsOnPress, model},
      {StripPart::KindButton | StripPart::KindHistory, "", r, 6, 0, 56, PanelButton::ActsOnPress, model},
      {StripPart::KindButton | StripPart::KindHistory, "", r, 7, 0, 57, PanelButton::Toggle, model},
      {0xFFFFFFFFu, nullptr, r, 0, 0, 0, 0, nullptr},
  };
  // Turns the third description into the end mark, which leaves buttons 55 and 56 and no 57.
  if (!ReadSupportCmdLine()) buttons[2].kindFlags = 0xFFFFFFFFu;
  AddParts(buttons);
  return 1;
}

// The button of kind 5 alone collects entries; without one the item is not recorded.
void MenuWindowStrip::PushHistory(GItem* item) {
  for (int i = 0; Parts && i < SlotCount; ++i) {
    StripPart* p = Parts[i];
    if (p && (p->KindFlags & StripPart::KindHistory) && p->Kind == 5) {
      static_cast<HistoryButton*>(p)->Push(item);
      return;
    }
  }
}

namespace {
// The size a directory entry holds from its listing; only an entry made
// without one (a file named in a menu file, a dropped path) asks the disk.
int64_t EntrySize(GItem* item) {
  if (!item->IsDirEntry) return 0;
  if (item->HasFileInfo)
    if (auto* entry = dynamic_cast<DirItem*>(item)) return static_cast<int64_t>(entry->FileInfo.Size());
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(item->Cmd.c_str(), GetFileExInfoStandard, &data)) return 0;
  // Widened before the shift, as a 32-bit value cannot be shifted by 32. A high part of 1 and a
  // low part of 0 give 4294967296.
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The menu the model shows that the copy of the selection's common
// container was made from: the copy has no children, the shown menu holds
// the entries listed when it was opened.
GItem* ShownContainer(ItemListModel* model, GItem* common) {
  GItem* current = model->ItemAt(model->SelectedIndex());
  GItem* menu = current ? current->Origin : nullptr;
  if (!menu || !menu->IsDirMenu || !menu->FirstChild) return nullptr;
  // Copy and shown menu are different objects, so they are matched by their command text, ignoring
  // case.
  return lstrcmpiA(menu->Cmd.c_str(), common->Cmd.c_str()) == 0 ? menu : nullptr;
}
// Returns a string of its own, so that two results can stand in one wsprintfA call.
std::string Thousands(int64_t n) {
  char out[64];
  FormatThousands(n, out);
  return out;
}
}  // namespace

void MenuWindowStrip::UpdateStatus(ItemListModel* model) {
  if (!model) return;
  // The copies are this method's to release, which happens at its end; a return added in between
  // would leak them.
  GItem* chain = model->CopySelectedItems();
  int count = 0;
  int64_t total = 0;
  // Stays set just while every copy has the same origin. With origins A, B, A it turns null at B,
  // and the last A cannot bring it back.
  GItem* common = chain ? chain->Origin : nullptr;
  for (GItem* c = chain; c; c = c->Next) {
    ++count;
    total += EntrySize(c);
    if (c->Origin != common) common = nullptr;
  }
  char format[260], text[600];
  LoadLanguageText(IDL_STATUS_SELECTION, format, sizeof format);
  wsprintfA(text, format, count, Thousands(total).c_str());
  SetPartText(0, text);
  text[0] = 0;
  if (common && common->IsDirMenu) {
    int entries = 0;
    uint64_t bytes = 0;
    // Entries already listed are preferred; the directory itself is measured only when neither the
    // container nor the shown menu has them.
    GItem* shown = common->FirstChild ? common : ShownContainer(model, common);
    if (shown) {
      for (GItem* c = shown->FirstChild; c; c = c->Next) {
        if (!c->IsDirEntry) continue;
        ++entries;
        bytes += static_cast<uint64_t>(EntrySize(c));
      }
    } else {
      bytes = GetDirectorySize(common->Cmd.c_str(), &entries);
    }
    const int64_t free = GetDriveFreeBytes(common->Cmd.c_str());
    LoadLanguageText(IDL_STATUS_DIRECTORY, format, sizeof format);
    // The language text must take a string, a number and a string in this order. The size is
    // divided by 1024 and the free space by 1048576, both rounding down: 1536 bytes show as 1,
    // 5368709120 free as 5120. A negative free value shows as 0.
    wsprintfA(text, format, Thousands(static_cast<int64_t>(bytes / 1024)).c_str(), entries,
              Thousands(free < 0 ? 0 : free >> 20).c_str());
  }
  SetPartText(1, text);
  // Emptied first, so that no selection or several items clear the field instead of leaving the
  // previous text.
  text[0] = 0;
  if (count == 1) chain->GetColumnText(0x10000, text);
  SetPartText(2 | StripPart::TextRight, text);
  if (chain) {
    ReleaseItemChain(chain);
    chain->Release();
  }
}

void ItemListModel::UpdateStrip() {
  // The cast is unchecked, so Owner must be null or a MenuWindowStrip.
  auto* strip = static_cast<MenuWindowStrip*>(Owner);
  if (!strip) return;
  // Comes first so the strip holds the model that points to it; its destructor needs that link to
  // clear Owner.
  strip->SetModel(this);
  strip->UpdateStatus(this);
}

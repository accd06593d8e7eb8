// The Subitem flags page of the submenu sheets and its two lists of view
// flags (the parts shown, the sort rule).
#include "app/Texts.h"
#include "app/window/AttachedWindow.h"
#include "config/ConfigSheet.h"
#include "config/ItemSheet.h"
#include "draw/DrawRoutines.h"
#include "items/GItem.h"
#include "menuview/ItemColumns.h"
#include "resources/LanguageStrings.h"

namespace {
enum : int {
  kShowWithText = 8040,
  kShowWithIcons = 8041,
  kPartsList = 8050,
  kSortList = 8051,
};
// The six boxes in the order of SubitemFlagsPage::boxes.
constexpr int kBoxIds[6] = {8030, 8042, 8040, 8041, 8043, 8044};

// The list box's mouse: a press marks an entry, the release over the same
// entry toggles it; the keyboard never toggles.
class ViewFlagListWindow : public AttachedWindow {
public:
  explicit ViewFlagListWindow(ViewFlagList* owner) : AttachedWindow(owner), list_(owner) {}
  // A press on an entry does not reach the base class, so the list box's own mouse tracking does
  // not start. The capture brings the release here even when the mouse has left the window. A
  // press beside the entries is passed on as usual.
  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override {
    const int i = list_->EntryAt(x, y);
    if (i < 0) return AttachedWindow::OnLButtonDown(hwnd, dbl, x, y, keys);
    list_->pressedIndex = i;
    SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SetCapture(hwnd);
    return 0;
  }
  LRESULT OnMouseMove(HWND hwnd, int x, int y, UINT keys) override {
    // While an entry is pressed, moves are swallowed, so the selection does not follow the mouse.
    if (list_->pressedIndex >= 0) return 0;
    return AttachedWindow::OnMouseMove(hwnd, x, y, keys);
  }
  LRESULT OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override {
    // The mark is taken and cleared before anything else runs, so one press toggles at most once.
    // Pressed on entry 2 and released on entry 3, or outside where EntryAt gives -1, nothing is
    // toggled, but the capture is still released.
    const int pressed = list_->pressedIndex;
    list_->pressedIndex = -1;
    if (pressed >= 0) {
      if (list_->EntryAt(x, y) == pressed) list_->Toggle(pressed);
      ReleaseCapture();
    }
    return AttachedWindow::OnLButtonUp(hwnd, x, y, keys);
  }

private:
  ViewFlagList* list_;
};
// Validate needs this because both radio groups offer 0 as a real value, so a 0 from GetValue
// alone would not tell a checked button from none.
bool AnyChecked(const RadioGroup* group) {
  for (const ButtonGroup::ButtonRecord* r = group->buttons; r; r = r->next)
    if (group->ButtonState(r->id) == BST_CHECKED) return true;
  return false;
}
}  // namespace

// ---------------------------------------------------------------- ViewFlagList

uint32_t ViewFlagList::OfferedBits() const {
  // The mask of the bits this list can change: entries with the bits 1 and 4 give 5. Validate
  // replaces just these bits in the item's flags.
  uint32_t bits = 0;
  for (const ViewFlagEntry* e : entries) bits |= static_cast<uint32_t>(e->bit);
  return bits;
}

ViewFlagList::ViewFlagList(ZDialog* dialog, int id, GItem* edited, int listMode)
    : ListBoxControl(dialog, id, 0), item(edited), mode(listMode) {
  if (controlWindow) new ViewFlagListWindow(this);
}

ViewFlagList::~ViewFlagList() { Clear(); }

void ViewFlagList::Clear() {
  // The list box holds pointers to the entries as its item data, so it is emptied before they are
  // deleted; otherwise a repaint could draw from freed memory. At destruction the window may
  // already be gone, hence the IsWindow test.
  if (controlWindow && IsWindow(controlWindow)) SendMessageA(controlWindow, LB_RESETCONTENT, 0, 0);
  for (ViewFlagEntry* e : entries) delete e;
  entries.clear();
}

void ViewFlagList::Fill() {
  if (!item) return;
  ColumnList columns;
  // The columns are fetched before the old entries are cleared, so an item that gives none leaves
  // the list as it was.
  if (!item->GetColumns(&columns)) return;
  Clear();
  const uint32_t sortRule = item->SubItemFlags ? item->SubItemFlags->iSortItems : 0;
  const uint32_t partsShown = item->SubItemFlags ? item->SubItemFlags->iShowItemParts : 0;
  for (const ColumnRecord& r : columns.records) {
    if (r.bit == ColumnEnd) break;
    auto* e = new ViewFlagEntry;
    e->caption = r.caption.c_str();
    e->bit = static_cast<int>(r.bit);
    if (mode == 0) {
      if (!(r.style & ColumnStyleSortKey)) {
        delete e;
        continue;
      }
      e->state = (r.style & ColumnStyleOption) ? ViewFlagEntry::Check : ViewFlagEntry::Radio;
      // The entry with bit 0 can never match by the mask, so it counts as checked when the whole
      // sort rule is 0.
      if ((sortRule & r.bit) || (sortRule == 0 && r.bit == 0)) e->state |= ViewFlagEntry::Checked;
    } else {
      if (!(r.style & ColumnStylePart)) {
        delete e;
        continue;
      }
      e->state = ViewFlagEntry::Check | ((partsShown & r.bit) ? ViewFlagEntry::Checked : 0);
    }
    // Row i of the list box must be entries[i]: EntryAt answers a row, and Toggle uses it as an
    // index into entries. Both are therefore added to in the same step, and skipped columns go
    // into neither.
    entries.push_back(e);
    if (controlWindow) SendMessageA(controlWindow, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
  }
}

int ViewFlagList::GetValue() {
  int value = 0;
  for (const ViewFlagEntry* e : entries)
    if (e->state & ViewFlagEntry::Checked) value |= e->bit;
  return value;
}

int ViewFlagList::EntryAt(int x, int y) const {
  if (!controlWindow) return -1;
  const POINT p{x, y};
  // Walks the rows until the list box reports an error for an index past the last one. The
  // rectangles are in client coordinates, like the mouse positions passed in. A point below the
  // last entry gives -1.
  for (int i = 0;; ++i) {
    RECT r;
    if (SendMessageA(controlWindow, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
      return -1;
    if (PtInRect(&r, p)) return i;
  }
}

void ViewFlagList::RepaintEntry(int i) const {
  RECT r;
  if (controlWindow &&
      SendMessageA(controlWindow, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
    InvalidateRect(controlWindow, &r, TRUE);
}

// A check entry simply flips. A radio entry is only ever switched on: the radio entry checked
// before is cleared and repainted, check entries keep their state, and a click on the radio entry
// already checked changes nothing.
void ViewFlagList::Toggle(int i) {
  if (i < 0 || i >= static_cast<int>(entries.size())) return;
  ViewFlagEntry* e = entries[static_cast<size_t>(i)];
  if (e->state & ViewFlagEntry::Check) {
    e->state ^= ViewFlagEntry::Checked;
  } else if (!(e->state & ViewFlagEntry::Checked)) {
    for (size_t j = 0; j < entries.size(); ++j) {
      ViewFlagEntry* other = entries[j];
      if ((other->state & ViewFlagEntry::Radio) && (other->state & ViewFlagEntry::Checked)) {
        other->state &= ~ViewFlagEntry::Checked;
        RepaintEntry(static_cast<int>(j));
      }
    }
    e->state |= ViewFlagEntry::Checked;
  }
  RepaintEntry(i);
  if (controlWindow) UpdateWindow(controlWindow);
}

void ViewFlagList::DrawEntry(HWND, DRAWITEMSTRUCT* record) {
  // An owner-drawn list box without entries asks for drawing with item -1, which has no entry
  // behind it.
  if (!record || record->itemID == static_cast<UINT>(-1)) return;
  const auto* e = reinterpret_cast<const ViewFlagEntry*>(record->itemData);
  if (!e) return;
  HDC dc = record->hDC;
  const RECT& item = record->rcItem;
  if (record->itemAction == ODA_DRAWENTIRE) FillRect(dc, &item, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  const int centre = (item.top + item.bottom) / 2;
  // The mark is a 12 by 12 square. In a row from 0 to 16 the centre is 8, so the mark runs from 2
  // to 14, and the text at 20 starts 4 pixels after its right edge.
  RECT mark{item.left + 4, centre - 6, item.left + 16, centre + 6};
  const bool checked = (e->state & ViewFlagEntry::Checked) != 0;
  if (e->state & ViewFlagEntry::Check) {
    Frame3D(dc, mark, true);
    if (checked) {
      MoveToEx(dc, item.left + 5, centre, nullptr);
      LineTo(dc, item.left + 10, centre + 5);
      LineTo(dc, item.left + 15, centre - 5);
    }
  } else {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    const int w = mark.right - mark.left, h = mark.bottom - mark.top;
    // Corner ellipses as large as the square itself make the rounded rectangle a circle. The old
    // brush is back before the inner circle is drawn, so that one is filled with the brush the DC
    // came with.
    RoundRect(dc, mark.left, mark.top, mark.right, mark.bottom, w, h);
    SelectObject(dc, oldBrush);
    Draw3DCircle(dc, mark, false);
    if (checked) {
      RECT inner = mark;
      InflateRect(&inner, -2, -2);
      // The inner square is 2 pixels smaller on each side, 12 - 4 = 8, so its corners shrink by 4
      // as well to keep it round.
      RoundRect(dc, inner.left, inner.top, inner.right, inner.bottom, w - 4, h - 4);
      Draw3DCircle(dc, inner, false);
    }
  }
  RECT text = item;
  text.left += 20;
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, e->caption.c_str(), -1, &text, DT_SINGLELINE | DT_TOP | DT_LEFT);
}

// ---------------------------------------------------------------- the page

void SubitemFlagsPage::OnInitDialog(int) {
  if (iconSize) return;
  iconSize = new RadioGroup(sheet);
  iconSize->AddButton(8011, 0);
  iconSize->AddButton(8010, 16);
  iconSize->AddButton(8009, 24);
  iconSize->AddButton(8008, 32);
  pinForm = new RadioGroup(sheet);
  pinForm->AddButton(8023, 0);
  pinForm->AddButton(8021, 1);
  pinForm->AddButton(8022, 2);
  pinForm->AddButton(8024, 3);
  pinForm->AddButton(8025, 4);
  for (int i = 0; i < 6; ++i) boxes[i] = new ButtonControl(sheet, kBoxIds[i], 0);
  // The last argument picks what Fill offers: 1 the parts shown, 0 the sort rule.
  parts = new ViewFlagList(sheet, kPartsList, item, 1);
  sort = new ViewFlagList(sheet, kSortList, item, 0);
}

void SubitemFlagsPage::OnRemoved() {
  Drop(iconSize);
  Drop(pinForm);
  for (ButtonControl*& box : boxes) Drop(box);
  Drop(parts);
  Drop(sort);
}

int SubitemFlagsPage::OnDataChanged() {
  if (!iconSize || !item || !Live()) return 1;
  // A submenu without its record gets the defaults at once.
  if (!item->SubItemFlags) item->SubItemFlags = new SubItemFlags;
  const SubItemFlags& f = *item->SubItemFlags;
  iconSize->SetValue(f.iIconSize);
  pinForm->SetValue(f.iDefaultPinForm);
  const int values[6] = {f.bWithoutHead, f.bNoPin, f.bShowWithText, f.bShowWithIcons, f.bLocked,
                         static_cast<int>(f.bExpInline)};
  for (int i = 0; i < 6; ++i) {
    // Kept as the value to fall back on when Validate reads a box that was not clicked.
    shown_[i] = values[i];
    ShowSettingInBox(sheet, kBoxIds[i], values[i]);
  }
  // The lists got their item when they were made; it is set again so that Fill reads the page's
  // present item.
  parts->item = item;
  sort->item = item;
  parts->Fill();
  sort->Fill();
  return 1;
}

int SubitemFlagsPage::Validate() {
  if (!iconSize || !item || !Live()) return 1;
  // Asked before anything is written, so answering no leaves the item unchanged. Only 0 in both
  // boxes counts; an inherited -1 does not raise the question.
  if (ReadSettingFromBox(sheet, kShowWithText) == 0 && ReadSettingFromBox(sheet, kShowWithIcons) == 0) {
    char text[1024];
    if (!AskYes(LoadLanguageText(IDL_NO_TEXT_NO_ICONS, text, sizeof text))) return 0;
  }
  if (!item->SubItemFlags) item->SubItemFlags = new SubItemFlags;
  SubItemFlags& f = *item->SubItemFlags;
  // A group without a checked button (a value it does not offer) keeps
  // the value.
  if (AnyChecked(iconSize)) f.iIconSize = static_cast<int8_t>(iconSize->GetValue());
  // The mask keeps the low four bits; the offered values 0 to 4 pass through it unchanged.
  if (AnyChecked(pinForm)) f.iDefaultPinForm = pinForm->GetValue() & 0xF;
  // A box the user did not click keeps its value (an inherited -1 on a
  // two-state box too).
  f.bWithoutHead = ReadBox(kBoxIds[0], shown_[0]);
  f.bNoPin = ReadBox(kBoxIds[1], shown_[1]);
  f.bShowWithText = ReadBox(kBoxIds[2], shown_[2]);
  f.bShowWithIcons = ReadBox(kBoxIds[3], shown_[3]);
  f.bLocked = ReadBox(kBoxIds[4], shown_[4]);
  // Only the lowest bit is kept, so a -1 would be stored as 1.
  f.bExpInline = static_cast<unsigned>(ReadBox(kBoxIds[5], shown_[5])) & 1u;
  // Bits the lists do not offer stay as they were.
  f.iSortItems = (f.iSortItems & ~sort->OfferedBits()) | static_cast<uint32_t>(sort->GetValue());
  // With 0x13 stored, 0x03 offered and only bit 0x01 checked, 0x10 stays and the result is 0x11.
  // An empty list offers no bits and changes nothing.
  f.iShowItemParts = (f.iShowItemParts & ~parts->OfferedBits()) | static_cast<uint32_t>(parts->GetValue());
  return 1;
}

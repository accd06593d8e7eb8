// ZPropertyPage: a page of a tabbed dialog, working on its controls through
// the sheet's tab control.
#include "app/window/PropertyPage.h"
#include "app/Application.h"
#include "app/window/TabControl.h"

// Ties a page to its sheet by sending messages to the sheet's tab control, which holds the copied
// controls and their kept states. AddToSheet must come first, since it sets the sheet through
// which the tab control is found; without one, the requests answer 0 or -1. The page's template id
// serves as its key in later messages.
ZPropertyPage::ZPropertyPage() : ZDialog(App.hInstance, nullptr, -1, nullptr) {
  // A page never gets a window: it must not be the dialog that the next
  // WM_INITDIALOG binds.
  if (PendingDialog == this) PendingDialog = nullptr;
}

ZPropertyPage::~ZPropertyPage() { SetDataQuietly(nullptr); }

void ZPropertyPage::SetDataQuietly(PageData* object) {
  if (object == data) return;
  // The new reference is taken before the old one is dropped, and data already points to the new
  // object when Release may delete the old one.
  if (object) object->AddRef();
  PageData* old = data;
  data = object;
  if (old) old->Release();
}

LRESULT ZPropertyPage::OnNotify(HWND, WPARAM, NMHDR*) { return 0; }
void ZPropertyPage::OnRemoved() {}
int ZPropertyPage::OnDataChanged() { return 1; }
int ZPropertyPage::Validate() { return 1; }

HWND ZPropertyPage::TabControl() const {
  return (sheet && sheet->hwnd) ? GetDlgItem(sheet->hwnd, kTabPlaceholderId) : nullptr;
}

int ZPropertyPage::AddToSheet(ZDialog* sheetDialog) {
  sheet = sheetDialog;
  if (pageIndex != -1) return pageIndex;
  HWND tab = TabControl();
  if (!tab) return -1;  // no tab control: the page is not added
  // The tab control uses the low word as both template id and key; the high word, 0 here, names no
  // control to focus.
  const LRESULT answer =
      SendMessageA(tab, TCM_ADDKEYEDPAGE, reinterpret_cast<WPARAM>(sheet->templateModule),
                   MAKELPARAM(static_cast<WORD>(pageTemplateId), 0));
  pageIndex = static_cast<int32_t>(answer);
  return pageIndex;
}

void ZPropertyPage::RemoveFromSheet() {
  if (pageIndex == -1) return;
  if (HWND tab = TabControl()) SendMessageA(tab, TCM_REMOVEKEYEDPAGE, static_cast<WPARAM>(pageTemplateId), 0);
  // Cleared before OnRemoved, so an override already sees the page as removed.
  pageIndex = -1;
  OnRemoved();
}

LRESULT ZPropertyPage::ShowControl(int controlId, int show) {
  HWND tab = TabControl();
  return tab ? SendMessageA(tab, TCM_SHOWCONTROL, static_cast<WPARAM>(controlId), show) : 0;
}

LRESULT ZPropertyPage::EnableControl(int controlId, int enable) {
  HWND tab = TabControl();
  return tab ? SendMessageA(tab, TCM_ENABLECONTROL, static_cast<WPARAM>(controlId), enable) : 0;
}

void ZPropertyPage::SetData(PageData* object) {
  SetDataQuietly(object);
  // Runs even when the object is the same one; its answer is not used.
  OnDataChanged();
}

int ZPropertyPage::HasControls() const {
  if (pageIndex < 0) return 0;
  HWND tab = TabControl();
  // The tab control answers -1 for an unknown key, so only an exact 1 counts as made.
  return tab && SendMessageA(tab, TCM_ISPAGEMADE, static_cast<WPARAM>(pageTemplateId), 0) == 1 ? 1 : 0;
}

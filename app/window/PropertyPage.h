// ZPropertyPage: one page of a tabbed dialog (a property sheet). The page
// never gets a window of its own: when it is added to its sheet (or, in a
// sheet that asks for it, when it is first shown) the tab control copies the
// page template's controls into the sheet dialog, and the
// page then shows, hides, enables and disables them through the tab control
// so that each page keeps its state across page changes. The pages of a
// sheet share a reference-counted data object.
#pragma once
#include <windows.h>
#include <cstdint>
#include "app/window/Dialog.h"

// The data object the pages of a sheet share: deleted through its virtual
// destructor when the last page lets go of it.
class PageData {
public:
  PageData() = default;
  virtual ~PageData() = default;
  PageData(const PageData&) = delete;
  PageData& operator=(const PageData&) = delete;
  void AddRef() { ++refCount; }
  // Drops one reference; the object deletes itself at 0.
  void Release() {
    if (--refCount <= 0) delete this;
  }
  int32_t refCount = 0;
};

class ZPropertyPage : public ZDialog {
public:
  ZPropertyPage();
  ~ZPropertyPage() override;

  LRESULT OnNotify(HWND window, WPARAM controlId, NMHDR* header) override;   // 14
  virtual void OnRemoved();                                                   // 15
  virtual int OnDataChanged();                                                // 16
  virtual int Validate();                                                     // 17

  // Adds the page to the sheet's tab control; the page index, or a negative
  // failure answer (-1 also when the sheet has no tab control).
  int AddToSheet(ZDialog* sheetDialog);
  void RemoveFromSheet();
  // Shows, hides, enables or disables a control of the page through the tab
  // control; the choice is kept with the page.
  LRESULT ShowControl(int controlId, int show);
  LRESULT EnableControl(int controlId, int enable);
  void SetData(PageData* object);
  // Whether the page's controls exist: a sheet that makes its pages when
  // first shown has none for a page not shown yet.
  int HasControls() const;

  ZDialog* sheet = nullptr;
  PageData* data = nullptr;
  int32_t pageIndex = -1;
  int32_t pageTemplateId = -1;

private:
  HWND TabControl() const;
  void SetDataQuietly(PageData* object);
};

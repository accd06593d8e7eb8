// The state of one ZTabCtl, kept in the control's window extra bytes.
#pragma once
#include <windows.h>
#include <cstdint>
#include "app/window/TabControl.h"

// One copied control of a page.
struct TabControlRecord {
  uint16_t id;
  int32_t hidden;    // invisible in the page template (or hidden since)
  int32_t enabled;
};

struct TabPage {
  int32_t controlCount = 0;
  int32_t key = 0;             // template id of a keyed page, else 0
  RECT tabRect = {};           // control client co-ordinates
  RECT labelRect = {};         // focus frame and text area
  TabControlRecord* controls = nullptr;
  char* label = nullptr;
  int32_t focusControl = 0;
  // Where the page's controls come from, and whether they exist yet.
  HMODULE module = nullptr;
  int32_t templateId = 0;
  int32_t made = 0;
};

struct TabCtlState {
  int32_t current = -1;
  int32_t tabWidth = 0;        // kept for the messages; the layout does not use it
  int32_t tabHeight = 0;
  int32_t stripHeight = 0;
  int32_t pageCount = 0;
  int32_t rows = 0;
  int32_t generatedIds = 0;
  int32_t pagesOnDemand = 0;   // pages after the first are made when first shown
  HWND self = nullptr;
  HWND parentWindow = nullptr;
  RECT stripRect = {};         // parent client co-ordinates
  RECT windowRect = {};
  RECT placeholderRect = {};   // the page area
  HFONT font = nullptr;
  TabPage* pages[kMaxTabPages] = {};
  // One reference to the shared dialog font, held for the control's life so
  // that layout and painting do not make the font anew each time.
  HFONT dialogFont = nullptr;
};

void LayoutTabs(TabCtlState* state);
void PaintTabs(TabCtlState* state, HWND hwnd);

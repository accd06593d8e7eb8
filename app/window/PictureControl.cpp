// PaintedControl and PictureControl: owner-drawn statics.
#include <cstdlib>
#include <cstring>
#include "app/window/Dialog.h"
#include "app/window/DialogControls.h"
#include "draw/DrawRoutines.h"
#include "app/HandlerSlots.h"

// Draws a static control as a bitmap, a masked bitmap, an icon or a plain colour. The constructor
// reads the control's own text as a short code and loads the picture it names; the setters later
// replace the picture or the brush and invalidate the window. Paint chooses what to draw from the
// handles that are set at that moment. The base class's handlers do nothing, so drawing and
// measuring are left to a derived class.
void PaintedControl::Paint(HWND, DRAWITEMSTRUCT*) {}
void PaintedControl::GetSize(HWND, MEASUREITEMSTRUCT*) {}

PictureControl::PictureControl(ZDialog* owner, int id) : PaintedControl(owner, id, 0) {
  char text[260] = "";
  if (controlWindow) GetWindowTextA(controlWindow, text, sizeof text);
  ParseText(text);
}

PictureControl::~PictureControl() {
  DropPicture();
  if (brush) DeleteObject(brush);
  brush = nullptr;
}

void PictureControl::DropPicture() {
  if (bitmap) DeleteObject(bitmap);
  if (mask) DeleteObject(mask);
  // An icon from LoadIconA is shared and must not be destroyed; ownsIcon is set only for one that
  // loadFileIcon returned.
  if (icon && ownsIcon) DestroyIcon(icon);
  bitmap = mask = nullptr;
  icon = nullptr;
  ownsIcon = 0;
}

void PictureControl::ParseText(const char* text) {
  // "B;12" loads bitmap 12, "I;12" bitmap 12 with mask 13, "i;12" icon 12, and "i;app.exe 2" the
  // icon at index 2 of that file. Text of another shape loads nothing.
  if (!text || std::strlen(text) < 3 || text[1] != ';') return;
  HMODULE module = dialog ? dialog->templateModule : nullptr;
  const char* rest = text + 2;
  const bool number = *rest >= '0' && *rest <= '9';
  const int n = std::atoi(rest);
  if (text[0] == 'B' && number) {
    bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(n));
  } else if (text[0] == 'I' && number) {
    bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(n));
    mask = LoadBitmapA(module, MAKEINTRESOURCEA(n + 1));
    if (brush) DeleteObject(brush);
    brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  } else if (text[0] == 'i' && number) {
    icon = LoadIconA(module, MAKEINTRESOURCEA(n));
  } else if (text[0] == 'i') {
    char file[260];
    const int index = SplitFileAndIndex(rest, file, sizeof file);
    SetIconFromFile(file, index);
  }
}

// "app.exe -3" gives file "app.exe", answer -3 and hasIndex 1. A plain "app.exe" answers 0 too, so
// only hasIndex tells it from a written index of 0.
int PictureControl::SplitFileAndIndex(const char* text, char* file, int size, int* hasIndex) {
  lstrcpynA(file, text ? text : "", size);
  if (hasIndex) *hasIndex = 0;
  char* blank = std::strrchr(file, ' ');
  if (!blank) return 0;
  // Only a decimal number (a sign allowed) after the last blank is an
  // index: "C:\My Files\app.exe" is all file.
  const char* digits = blank + 1;
  if (*digits == '-' || *digits == '+') ++digits;
  if (!*digits) return 0;
  for (const char* d = digits; *d; ++d)
    if (*d < '0' || *d > '9') return 0;
  *blank = 0;
  if (hasIndex) *hasIndex = 1;
  return std::atoi(blank + 1);
}

void PictureControl::Repaint() {
  if (controlWindow) InvalidateRect(controlWindow, nullptr, TRUE);
}

void PictureControl::SetColor(COLORREF colour) {
  // With the picture gone, Paint falls through to its plain fill; SetBackground keeps the picture
  // and changes only what lies behind it.
  DropPicture();
  if (brush) DeleteObject(brush);
  brush = CreateSolidBrush(colour);
  Repaint();
}

void PictureControl::SetBackground(COLORREF colour) {
  if (brush) DeleteObject(brush);
  brush = CreateSolidBrush(colour);
  Repaint();
}

void PictureControl::SetIconFromFile(const char* file, int iconIndex) {
  DropPicture();
  if (file && *file) {
    icon = FrameworkSlots.loadFileIcon ? FrameworkSlots.loadFileIcon(file, iconIndex) : nullptr;
    ownsIcon = icon ? 1 : 0;
  }
  Repaint();
}

void PictureControl::Paint(HWND, DRAWITEMSTRUCT* record) {
  if (!record) return;
  HDC dc = record->hDC;
  if (bitmap && mask) {
    DrawTransparentBitmap(dc, 0, 0, bitmap, mask, brush, &record->rcItem);
  } else if (bitmap) {
    DrawBitmap(dc, bitmap, 0, 0);
  } else if (icon) {
    // DrawIcon leaves the icon's transparent parts untouched, so the background has to be filled
    // first.
    if (brush) FillRect(dc, &record->rcItem, brush);
    DrawIcon(dc, 0, 0, icon);
  } else if (brush) {
    FillRect(dc, &record->rcItem, brush);
  }
}

void PictureControl::GetSize(HWND, MEASUREITEMSTRUCT* record) {
  if (!record || !controlWindow) return;
  RECT r;
  GetWindowRect(controlWindow, &r);
  record->itemWidth = static_cast<UINT>(r.right - r.left);
  record->itemHeight = static_cast<UINT>(r.bottom - r.top);
}

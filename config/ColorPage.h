// The controls of the Color page: the buttons that edit a colour or a font
// of a record through the system's dialogs, and the sample list that shows
// a record's look in a draw style of its own.
#pragma once
#include <windows.h>
#include "app/window/DialogControls.h"
#include "menuview/ItemListWindow.h"

struct AppConfig;
class MenuDrawStyle;

// A button that edits a colour with the system's colour dialog. A swatch
// shows the colour; a window given follows it (mode 1 its device-context
// text colour, mode 0 its class background).
class ColorButton : public ButtonControl {
public:
  ColorButton(ZDialog* dialog, int controlId, COLORREF* colour, PictureControl* swatch, HWND follower = nullptr,
              int mode = 0);
  void OnClick() override;

  COLORREF* colour;
  PictureControl* swatch;
  HWND follower;
  int mode;
};

// A button that edits a font with the system's font dialog (screen fonts
// of 6 to 18 points that exist); a window given gets the chosen font.
class FontButton : public ButtonControl {
public:
  FontButton(ZDialog* dialog, int controlId, LOGFONTA* font, HWND follower = nullptr);
  void OnClick() override;

  LOGFONTA* font;
  HWND follower;
};

// Holds the sample's draw style; a base of the sample list, so that the
// style exists before the list's model takes its address.
struct SampleStyleCell {
  explicit SampleStyleCell(const AppConfig* record);
  ~SampleStyleCell();
  MenuDrawStyle* style = nullptr;
};

// The sample list: a pinned-menu view of a fixed set of sample items,
// painted with its own style built from the record.
class SampleItemList : private SampleStyleCell, public DialogItemList {
public:
  SampleItemList(ZDialog* dialog, int controlId, AppConfig* record);
  // Builds the style anew from the record and fills the list again.
  void Rebuild();
  void DrawEntry(HWND window, DRAWITEMSTRUCT* record) override;
  MenuDrawStyle* Style() const { return style; }

  AppConfig* record;
};

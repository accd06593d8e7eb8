// The caption colours, brushes, pens and fonts that a draw style uses for
// self-drawn frames, head entries, buttons and scroll bars. Built from the
// system colours; rebuilt after the system colours change.
#pragma once
#include <windows.h>

// One colour pair with its brushes and one-pixel pens.
struct CaptionColorSet {
  COLORREF active = 0;
  COLORREF inactive = 0;
  HBRUSH activeBrush = nullptr;
  HBRUSH inactiveBrush = nullptr;
  HPEN lightPen = nullptr;
  HPEN darkPen = nullptr;
};

// A colour set with the fonts and text colours of a caption.
struct CaptionTextSet {
  CaptionColorSet colors;
  HFONT activeFont = nullptr;
  HFONT inactiveFont = nullptr;
  COLORREF activeText = 0;
  COLORREF inactiveText = 0;
};

struct CaptionResources {
  CaptionColorSet buttonFace;     // COLOR_BTNFACE in both states
  CaptionTextSet caption;         // the window caption
  CaptionTextSet smallCaption;    // button face with the small caption font, black text
  HBRUSH scrollBrush = nullptr;
  HPEN scrollLightPen = nullptr;
  HPEN scrollDarkPen = nullptr;

  // Releases what the record holds, then builds it for the DrawStyle value.
  void Create(int drawStyle);
  // Deletes every brush, pen and font and clears the record.
  void Release();
};

// The draw style objects that measure and paint menu entries. This is the
// surface that start-up and shutdown need; the looks come with the menus.
#pragma once
#include <windows.h>

struct AppConfig;

class MenuDrawStyle {
public:
  explicit MenuDrawStyle(const AppConfig& cfg);
  virtual ~MenuDrawStyle();
  virtual int Look() const { return 0; }
  int installed = 0;                 // 1 for the one global draw style
  COLORREF ClrBackground = 0;
};
class MenuDrawStyle1 : public MenuDrawStyle {
public:
  using MenuDrawStyle::MenuDrawStyle;
  int Look() const override { return 1; }
};
class MenuDrawStyle2 : public MenuDrawStyle {
public:
  using MenuDrawStyle::MenuDrawStyle;
  int Look() const override { return 2; }
};
class MenuDrawStyle3 : public MenuDrawStyle {
public:
  using MenuDrawStyle::MenuDrawStyle;
  int Look() const override { return 3; }
};

extern MenuDrawStyle* GlobalDrawStyle;

// Makes the draw style object of a DrawStyle value (1, 2, 3, else the base).
MenuDrawStyle* CreateDrawStyle(int drawStyle, const AppConfig& cfg);
void ReleaseIconBitsCache();
// Rebuilds the caption resources of the global draw style after a colour change.
void RebuildCaptionResources();

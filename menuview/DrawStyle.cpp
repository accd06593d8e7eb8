#include "menuview/DrawStyle.h"
#include "app/AppConfig.h"
#include <new>

MenuDrawStyle* GlobalDrawStyle = nullptr;

MenuDrawStyle::MenuDrawStyle(const AppConfig&) {}
MenuDrawStyle::~MenuDrawStyle() = default;

MenuDrawStyle* CreateDrawStyle(int drawStyle, const AppConfig& cfg) {
  switch (drawStyle) {
    case 1: return new (std::nothrow) MenuDrawStyle1(cfg);
    case 2: return new (std::nothrow) MenuDrawStyle2(cfg);
    case 3: return new (std::nothrow) MenuDrawStyle3(cfg);
    default: return new (std::nothrow) MenuDrawStyle(cfg);
  }
}

void ReleaseIconBitsCache() {}
void RebuildCaptionResources() {}

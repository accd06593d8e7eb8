// The icon cache of an item, from the icon size of its enclosing menus.
#include "app/SysUtil.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"

IconDatabase* SelectIconDatabase(ApplicationObject* app, GItem* item) {
  int size = 0;
  for (GItem* menu = item ? item->Container : nullptr; menu; menu = menu->Container) {
    if (menu->SubItemFlags && menu->SubItemFlags->iIconSize != 0) {
      size = menu->SubItemFlags->iIconSize;
      break;
    }
  }
  if (!size) size = Config.IconSize;
  return IconDatabaseForSize(app, size);
}

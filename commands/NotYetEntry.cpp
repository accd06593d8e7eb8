/*
 * Fills a submenu with one disabled placeholder, either at once for a given submenu or when an
 * item made here is first expanded.
 */
#include "commands/NotYetEntry.h"
#include <new>
#include "app/NotYet.h"
#include "items/INIItem.h"
#include "items/SimpleItems.h"

GItem* AppendNotYetEntry(GItem* submenu, UINT capabilityId) {
  if (!submenu) return nullptr;
  GItem* lastChild = GItem::LastChild(submenu);
  // With no entries yet, the submenu itself stands as the position to append after.
  GItem* last = lastChild ? lastChild->GetChainEnd() : submenu;
  EmptyItem* entry = new (std::nothrow) EmptyItem;
  if (!entry) return last;
  entry->Label = NotYetText(capabilityId);
  entry->State |= ItemStateDisabled;
  return AppendMenuItem(submenu, last, entry);
}

namespace {
class NotYetSubmenu : public virtual GItem, public SubItem {
public:
  NotYetSubmenu(UINT capability, int32_t typeCode) : capability_(capability) {
    TypeCode = typeCode;
    Type = 1;
    HasSubmenu = 1;
    SubItemFlags = new (std::nothrow)::SubItemFlags;
  }
  GItem* Clone() override { return Assign(this, new (std::nothrow) NotYetSubmenu(capability_, TypeCode)); }
  void Expand() override {
    // Expanding again adds no second placeholder, because the first one is then FirstChild.
    if (!FirstChild) AppendNotYetEntry(this, capability_);
  }

private:
  UINT capability_;
};
}  // namespace

GItem* NewNotYetSubmenu(UINT capabilityId, int32_t typeCode) {
  return new (std::nothrow) NotYetSubmenu(capabilityId, typeCode);
}

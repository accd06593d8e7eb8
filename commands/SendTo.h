// Send To: the submenu of an entry's context menu that hands the list's
// selected items to a target: a folder, a menu or a program. A target that
// is a submenu takes them as a drop with the copy effect; any other target
// runs with them. The targets are the entries of the menu named "Send To
// folder" in ROOT.MNU, or of the system's Send To folder when
// UseSystemSendTo is set on Windows 4.x.
#pragma once
#include "commands/CommandItems.h"

class ItemListModel;

// The parameter of a Send To entry: the selection (a counted reference to
// the chain of copies that the submenu holds) and a detached copy of the
// target that keeps the target's menu as its origin.
class SendToParam : public CommandParam {
public:
  SendToParam(GItem* selection, GItem* target);
  ~SendToParam() override;
  CommandParam* Clone() const override;
  GItem* Selection() const { return selection_; }
  GItem* Target() const { return target_; }

private:
  SendToParam() = default;
  GItem* selection_ = nullptr;
  GItem* target_ = nullptr;
};

// The Send To submenu (MNU_SENDTO_SUB) for the model's selection, holding
// one reference for the caller; null without a model or a selection.
GItem* CreateSendToSubmenu(ItemListModel* model);
// One Send To entry (MNU_SENDTO) for the target, labelled as it; null
// without a target.
GItem* CreateSendToItem(GItem* selection, GItem* target);
// The icon location of the entry's target; 0 when it has none.
int GetSendToIconLocation(GItem* entry, char* buffer, int* index, int selected);

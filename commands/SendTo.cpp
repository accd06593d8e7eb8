// The Send To submenu, its entries and sending the selection to a target.
#include "commands/SendTo.h"
#include <shlobj.h>
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Texts.h"
#include "commands/CommandFillers.h"
#include "items/DropRules.h"
#include "items/DragState.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/TriggerMenus.h"
#include "menuview/ItemListModel.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/ShellFolders.h"

namespace {

// A copy of the target without links, which keeps the target's menu as
// its origin so that the settings it inherits stay the same.
GItem* DetachedTarget(GItem* target) {
  if (!target) return nullptr;
  GItem* copy = target->Clone();
  if (!copy) return nullptr;
  copy->DropLinks();
  // Set after DropLinks and read from the target itself, so the copy's origin does not depend on
  // what DropLinks leaves behind.
  copy->SetOrigin(target->Origin);
  return copy;
}

// Null when the entry is no command item or carries another kind of parameter, so callers need to
// test only the result.
SendToParam* ParamOf(GItem* entry) {
  InternalMNUExecItem* item = AsCommandItem(entry);
  return item ? dynamic_cast<SendToParam*>(item->Param) : nullptr;
}

// The menu whose entries are the targets, expanded, holding one reference
// for the caller; null when there is none.
GItem* SendToSource() {
  char label[260];
  LoadLanguageText(IDL_SEND_TO, label, sizeof label);
  GItem* source = nullptr;
  if (Config.UseSystemSendTo && App.isWindows4) {
    source = CreateShellFolderItem(label, CSIDL_SENDTO);
  } else {
    char section[260];
    source = LoadNamedMenu(Config, LoadProgramText(IDS_NAMED_MENU_SENDTO, section, sizeof section));
  }
  // FillSendToMenu walks FirstChild directly, so the entries must exist before the source is
  // handed over.
  if (source) source->Expand();
  return source;
}

}  // namespace

// ---------------------------------------------------------------- parameter

SendToParam::SendToParam(GItem* selection, GItem* target) : selection_(selection), target_(DetachedTarget(target)) {
  // The selection is shared by reference, while the target is a copy of this object's own.
  if (selection_) selection_->AddRef();
}

SendToParam::~SendToParam() {
  if (target_) target_->Release();
  target_ = nullptr;
  // The member is cleared before the chain reference is given up, so code run by the release
  // cannot reach the selection through this object.
  GItem* selection = selection_;
  selection_ = nullptr;
  ReleaseChainReference(selection);
}

CommandParam* SendToParam::Clone() const {
  SendToParam* copy = new (std::nothrow) SendToParam;
  if (!copy) return nullptr;
  // The clone shares the same selection chain under a further reference but gets its own detached
  // target, so either parameter can be destroyed first.
  copy->selection_ = selection_;
  if (selection_) selection_->AddRef();
  if (target_) {
    copy->target_ = DetachedTarget(target_);
  }
  return copy;
}

// ---------------------------------------------------------------- submenu and entries

GItem* CreateSendToSubmenu(ItemListModel* model) {
  if (!model) return nullptr;
  GItem* selection = model->CopySelectedItems();
  if (!selection) return nullptr;
  char label[260], command[64];
  LoadLanguageText(IDL_SEND_TO, label, sizeof label);
  LoadProgramText(IDS_MNU_SENDTO_SUB, command, sizeof command);
  auto* submenu = new (std::nothrow) InternalMNUSubItem(label, command, nullptr, 0);
  if (submenu) {
    submenu->Param = new (std::nothrow) ItemRefParam(selection);
    if (submenu->SubItemFlags) submenu->SubItemFlags->bShowWithIcons = 1;
  }
  // The reference from CopySelectedItems ends here whether or not the submenu was made. It must
  // come after the parameter is built, since from then on only the parameter keeps the selection
  // for the submenu.
  ReleaseChainReference(selection);
  return submenu;
}

GItem* CreateSendToItem(GItem* selection, GItem* target) {
  if (!target) return nullptr;
  char command[64];
  auto* entry = new (std::nothrow) InternalMNUExecItem(LoadProgramText(IDS_MNU_SENDTO, command, sizeof command));
  if (!entry) return nullptr;
  entry->Label = target->Label;
  entry->UpdateDesktopFlags();
  // An entry that cannot be chosen in the source cannot be chosen here.
  entry->State |= target->State & ItemStateDisabled;
  // If this allocation fails the entry still appears, but ParamOf finds nothing and choosing it
  // does nothing.
  entry->Param = new (std::nothrow) SendToParam(selection, target);
  return entry;
}

// Each new entry goes after the one before it, and the position is passed back so the caller can
// go on appending. A submenu without an ItemRefParam, or a missing source, leaves the position
// unchanged.
GItem* FillSendToMenu(GItem* submenu, GItem* last) {
  InternalMNUExecItem* item = AsCommandItem(submenu);
  auto* ref = item ? dynamic_cast<ItemRefParam*>(item->Param) : nullptr;
  if (!ref) return last;
  GItem* source = SendToSource();
  if (!source) return last;
  for (GItem* child = source->FirstChild; child; child = child->Next)
    if (GItem* entry = CreateSendToItem(ref->Item(), child)) last = AppendMenuItem(submenu, last, entry);
  // The new entries hold detached copies of the targets, so the source and its children can go
  // now.
  if (source->FirstChild) ReleaseItemChain(source->FirstChild);
  source->ReleaseTree();
  return last;
}

int GetSendToIconLocation(GItem* entry, char* buffer, int* index, int selected) {
  SendToParam* param = ParamOf(entry);
  if (!param || !param->Target()) return 0;
  return param->Target()->GetIconLocation(buffer, index, selected);
}

int ExecuteSendTo(GItem* entry, GItem*) {
  if (!entry) return 0;
  // The parameter and its target belong to the entry. This reference keeps them alive if running
  // the target causes the menu to let go of the entry.
  entry->AddRef();
  int result = 0;
  SendToParam* param = ParamOf(entry);
  if (GItem* target = param ? param->Target() : nullptr) {
    if (target->HasSubmenu) {
      DWORD effect = DropCopy;
      result = target->DropItems(param->Selection(), target, DropInto, &effect);
    } else {
      result = target->Execute(param->Selection());
    }
  }
  entry->Release();
  return result;
}

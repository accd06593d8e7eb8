// The directory chooser of a hierarchical list's go-to button: a tree of
// MNU_SELECTDIR entries. Each level is a command submenu whose children are
// the subdirectories of one directory, headed by a leaf that stands for the
// directory itself; the top level starts at the drives and ends with the
// user's "Appendix to Goto Button" menu of ROOT.MNU. Choosing a leaf browses
// the list window the chooser was opened for into its directory.
#include <new>
#include <vector>
#include "app/AppConfig.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "items/TriggerMenus.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "shell/DirItems.h"

namespace {

constexpr char kSelectDir[] = "MNU_SELECTDIR";
constexpr char kAppendixSection[] = "Appendix to Goto Button";
constexpr int32_t kDirectoryAttribute = FILE_ATTRIBUTE_DIRECTORY;

// A chooser entry's directory and the model of the list it serves, both
// counted.
class GotoDirParam : public CommandParam {
public:
  GotoDirParam(GItem* directory, ItemListModel* model) : directory_(directory), model_(model) {
    if (directory_) directory_->AddRef();
    if (model_) model_->AddRef();
  }
  ~GotoDirParam() override {
    if (directory_) directory_->Release();
    if (model_) model_->Release();
  }
  CommandParam* Clone() const override { return new (std::nothrow) GotoDirParam(directory_, model_); }
  GItem* Directory() const { return directory_; }
  ItemListModel* Model() const { return model_; }

private:
  GItem* directory_;
  ItemListModel* model_;
};

GotoDirParam* GotoParamOf(GItem* entry) {
  InternalMNUExecItem* item = AsCommandItem(entry);
  return item ? dynamic_cast<GotoDirParam*>(item->Param) : nullptr;
}

std::string LabelOf(GItem* item) {
  char buffer[MAX_PATH] = "";
  const char* label = item->GetLabel(buffer);
  return label ? label : "";
}

// The leaf that browses to the directory.
GItem* NewHeadEntry(const std::string& label, GItem* directory, ItemListModel* model) {
  InternalMNUExecItem* head = new (std::nothrow) InternalMNUExecItem(kSelectDir);
  if (!head) return nullptr;
  head->Label = label.c_str();
  head->Param = new (std::nothrow) GotoDirParam(directory, model);
  return head;
}

// The children of a menu, each with a reference of the caller's, taken out
// of the menu completely: no links between them or to the menu remain, so
// that the menu lists itself afresh at its next expansion.
std::vector<GItem*> TakeChildrenOut(GItem* menu) {
  std::vector<GItem*> children;
  for (GItem* c = menu->FirstChild; c; c = c->Next) {
    c->AddRef();
    children.push_back(c);
  }
  menu->SetFirstChild(nullptr);
  for (GItem* c : children) {
    c->SetNext(nullptr);
    c->SetContainer(nullptr);
    c->SetOrigin(nullptr);
  }
  return children;
}

GItem* AppendPosition(GItem* submenu) {
  GItem* last = GItem::LastChild(submenu);
  return last ? last->GetChainEnd() : submenu;
}

}  // namespace

GItem* GetGotoAppendixMenu() {
  GItem* menu = GetNamedMenu(Config, kAppendixSection);
  if (menu && !menu->HasSubmenu) {
    menu->Release();
    menu = nullptr;
  }
  return menu;
}

GItem* CreateGotoItem(ItemListModel* model, GItem* directory) {
  GItem* made = nullptr;
  if (!directory) {
    // The drives, listing directories only.
    DrivesItem* drives = new (std::nothrow) DrivesItem;
    if (!drives) return nullptr;
    drives->Filter.iSetAttr = kDirectoryAttribute;
    drives->Filter.iIgnAttr &= ~kDirectoryAttribute;
    drives->Filter.bWithUpperDirs = 0;
    made = directory = drives;
  }
  InternalMNUSubItem* level = new (std::nothrow) InternalMNUSubItem(LabelOf(directory).c_str(), kSelectDir, nullptr, 0);
  if (level) level->Param = new (std::nothrow) GotoDirParam(directory, model);
  // A drives list made here is held by the parameter alone.
  if (made) made->Release();
  return level;
}

int FillGotoSubmenu(GItem* submenu, GItem*) {
  GotoDirParam* param = GotoParamOf(submenu);
  GItem* directory = param ? param->Directory() : nullptr;
  if (!directory) return 0;
  ItemListModel* model = param->Model();
  GItem* last = AppendMenuItem(submenu, AppendPosition(submenu), NewHeadEntry(LabelOf(directory), directory, model));
  directory->Expand();
  // A directory without subdirectories lists only its placeholder entry:
  // the level shows its head alone.
  int levels = 0;
  for (GItem* child : TakeChildrenOut(directory)) {
    if (!IsEmptyPlaceholder(child)) {
      last = AppendMenuItem(submenu, last, CreateGotoItem(model, child));
      ++levels;
    }
    child->Release();
  }
  if (!levels) return 0;
  // The top level sits in no menu: the user's appendix closes it.
  if (!submenu->Origin) {
    if (GItem* appendix = GetGotoAppendixMenu()) {
      appendix->Expand();
      for (GItem* child : TakeChildrenOut(appendix)) {
        if (!IsEmptyPlaceholder(child)) last = AppendMenuItem(submenu, last, NewHeadEntry(LabelOf(child), child, model));
        child->Release();
      }
      appendix->Release();
    }
  }
  return 1;
}

int ExecuteGoto(GItem* entry) {
  GotoDirParam* param = GotoParamOf(entry);
  GItem* directory = param ? param->Directory() : nullptr;
  ItemListModel* model = param ? param->Model() : nullptr;
  if (!directory || !model || model->Kind != ModelKindHierList) return 0;
  auto* listModel = dynamic_cast<ListItemModel*>(model);
  if (!listModel || !listModel->ListWindow) return 0;
  if (directory->IsDirMenu) {
    if (auto* dir = dynamic_cast<SubDirItem*>(directory)) {
      // The window shows every entry again, not only directories.
      dir->Filter.iSetAttr &= ~kDirectoryAttribute;
      dir->Filter.iIgnAttr |= kDirectoryAttribute;
      if (model->Root && model->Root->IsDirMenu) ResolveInheritedSettings(directory, model->Root);
    }
  }
  listModel->ListWindow->BrowseInto(directory);
  return 1;
}

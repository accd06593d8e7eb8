// The base item list model: the list search of access keys and first
// letters, which selects entries and opens single matches.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <utility>
#include <vector>
#include "MenuTestSupport.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "menuview/ItemListModel.h"

namespace {

// A list model over a plain vector of items, as the list windows give them.
// Each entry is a label and the position of its key (-1 none).
class VectorListModel : public ItemListModel {
public:
  explicit VectorListModel(const std::vector<std::pair<std::string, int>>& entries) {
    Kind = ModelKindList;
    for (const auto& e : entries) {
      GItem* it = new INIItem;
      it->Label = e.first.c_str();
      it->AccessKeyIndex = static_cast<int8_t>(e.second);
      items.push_back(it);
    }
  }
  ~VectorListModel() override {
    for (GItem* it : items) it->Release();
  }
  GItem* ItemAt(int index) override {
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
  }
  int SelectedIndex() override { return SelectionIndex; }
  LRESULT OpenSelected(int) override {
    opened.push_back(SelectionIndex);
    return 0;
  }
  std::vector<GItem*> items;
  std::vector<int> opened;
};

}  // namespace

TEST(ListModel, AccessKeySearchSelectsAndOpensSingleMatches) {
  const std::vector<std::pair<std::string, int>> fruit = {{"Apple", 0}, {"Banana", 0}, {"Cherry", 0}};
  const std::vector<std::pair<std::string, int>> twins = {{"Xa", 1}, {"Xb", 1}, {"Other", 0}};
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> entries;
    int selected;
    int typed;
    int found;
    bool opened;
  } cases[] = {
      {"the first entry is found with nothing selected", fruit, -1, 'a', 0, true},
      {"the first entry is found with it selected", fruit, 0, 'a', 0, true},
      {"a unique key opens its entry", fruit, -1, 'c', 2, true},
      {"a key shared by nobody else opens from any selection", fruit, 2, 'b', 1, true},
      {"two first-letter matches only select the next one", twins, 2, 'x', 0, false},
      {"the search starts after the selection", twins, 0, 'x', 1, false},
      {"the selected entry comes last", twins, 1, 'x', 0, false},
      {"keys before first letters", twins, -1, 'b', 1, true},
      {"nothing matches", fruit, -1, 'q', -1, false},
  };
  for (const Case& c : cases) {
    VectorListModel model(c.entries);
    model.SelectionIndex = c.selected;
    int index = -2;
    GItem* item = model.FindByChar(&index, c.typed, 1);
    EXPECT_EQ(index, c.found) << c.what;
    EXPECT_EQ(item != nullptr, c.found != -1) << c.what;
    if (c.found != -1) {
      EXPECT_EQ(model.SelectionIndex, c.found) << c.what;
    }
    EXPECT_EQ(!model.opened.empty(), c.opened) << c.what;
  }
}

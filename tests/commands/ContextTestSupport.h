// Fixture of the context command tests: a real list model over a real
// list box with several entries selectable (its entries are the children
// of a menu read from a menu file), the drops and the command targets the
// model saw, and the probe program that records how it was started.
#pragma once
#include <windows.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "menuview/ItemListModel.h"

class GItem;

namespace cmdtest {

class TestListModel : public ItemListModel {
public:
  // Shows the children of root (expanded here) in a list box of its own.
  explicit TestListModel(GItem* root);
  ~TestListModel() override;

  HWND ViewHwnd() override { return list_; }
  GItem* ItemAt(int index) override;
  int IndexOf(GItem* item) override;
  int SelectedIndex() override;
  int HasSelection() override;
  int SetSelection(int index) override;
  // Copies of the selected entries' items in list order, each keeping the
  // menu it came from; null when nothing is selected.
  GItem* CopySelectedItems() override;
  // Index -1: the menu is read again from its store and the list refilled.
  void Refresh(int index, int dropCachedMenu) override;
  void DropItems(GItem* items, DWORD* effect, int where) override;
  void EditSelectedItem() override;
  void DeleteSelectedItems(int leaveFiles) override;

  // Selects exactly these entries (the first becomes the selection index).
  void Select(std::initializer_list<int> indexes);
  // The labels of the list's entries, "|" between them.
  std::string Entries();

  // The move flag of every drop, and the command target set during every
  // edit or delete.
  std::vector<DWORD> drops;
  std::vector<GItem*> commandTargets;

private:
  void Fill();
  HWND frame_ = nullptr;
  HWND list_ = nullptr;
};

// The labels of the records of a section, in record order, "|" between.
std::string RecordLabels(const std::string& file, const std::string& section);

// The probe: its full path, and the lines it logged ("cwd=...", "arg=...")
// once the log holds at least count lines or ms passed.
std::string ProbePath();
std::vector<std::string> WaitForProbeLines(const std::string& log, size_t count, DWORD ms = 20000);

}  // namespace cmdtest

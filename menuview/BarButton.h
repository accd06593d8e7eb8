// The node of an item bar: one button of a row of items, in a doubly linked
// chain in index order. The Browser's shelves use it as their cells.
#pragma once
#include <windows.h>
#include <cstdint>

class GItem;

struct BarButton {
  // State flags.
  enum : uint32_t { Shown = 1, Selected = 2, Current = 8 };

  BarButton() = default;
  BarButton(const BarButton&) = delete;
  BarButton& operator=(const BarButton&) = delete;
  // Releases the item's built children and the node's reference on it.
  ~BarButton();

  // Replaces the counted item (null: none) and sets the shown flag.
  static void SetItem(BarButton* node, GItem* item);
  // Appends the node after the last node of the chain, numbered after it
  // (0 for an empty chain); the head of the chain.
  static BarButton* Append(BarButton* head, BarButton* node);
  static BarButton* FindByIndex(BarButton* chain, int index);
  // The first node with the selected flag, or null.
  static BarButton* FindHighlighted(BarButton* chain);
  static BarButton* Last(BarButton* chain);

  // ---- fields, in order ----
  BarButton* Next = nullptr;
  BarButton* Previous = nullptr;
  GItem* Item = nullptr;
  RECT Rect = {0, 0, 0, 0};
  SIZE LabelExtent = {0, 0};
  int32_t Index = 0;
  uint32_t Flags = 0;
};

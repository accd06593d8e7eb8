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
  // Links the node before ref, which it takes the index of; ref and every
  // node behind it move up by one. Answers the chain's head: the node when
  // ref was the head, or, without ref, the node alone as index 0.
  static BarButton* InsertBefore(BarButton* head, BarButton* node, BarButton* ref);
  // Unlinks the node (it is not deleted); the nodes behind it are numbered
  // down from its index. Answers the chain's head afterwards.
  static BarButton* Remove(BarButton* head, BarButton* node);
  // The first node whose rectangle holds the point, or null.
  static BarButton* FindAtPoint(BarButton* chain, POINT point);
  static BarButton* FindByItem(BarButton* chain, GItem* item);
  // The index of the node holding the item, or -1.
  static int IndexOf(BarButton* chain, GItem* item);
  static BarButton* FindByIndex(BarButton* chain, int index);
  // The first node with the selected flag, or null.
  static BarButton* FindHighlighted(BarButton* chain);
  static BarButton* Last(BarButton* chain);

  // ---- fields, in order ----
  BarButton* Next = nullptr;
  BarButton* Previous = nullptr;
  GItem* Item = nullptr;
  RECT Rect = {-1, -1, -1, -1};  // client coordinates; -1 until laid out
  RECT ExtraRect = {0, 0, 0, 0};  // handed to the painter with the button
  SIZE LabelExtent = {0, 0};
  int32_t Index = 0;
  int32_t Group = 0;  // in an item bar: 0 centre, 1 right, 2 left
  uint32_t Flags = 0;
};

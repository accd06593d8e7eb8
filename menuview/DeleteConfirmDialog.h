// The question asked before an entry is removed from its menu: the entry's
// label and command, with Yes, No, "all the rest" (101) and "stop" (102).
#pragma once
#include <windows.h>
#include <string>
#include "app/window/Dialog.h"

class GItem;

class DeleteItemConfirmDialog : public ZModalDialog {
public:
  enum : int { AnswerAll = 101, AnswerStop = 102 };
  // Runs the dialog of the language library's template 4 before it
  // returns; the answer is in LastModalResult (-1 when it could not show).
  DeleteItemConfirmDialog(HWND owner, GItem* item, int hasNext);
  ~DeleteItemConfirmDialog() override;
  void AfterInit() override;
  // Cancel closes the dialog with the answer 102.
  int CanClose(int* id) override;
  void OnCommand(HWND window, int id, HWND control, int notification) override;

  // The message of the question for an item.
  static std::string ComposeMessage(GItem* item);

  GItem* Item = nullptr;
  int HasNext = 0;
};

// Asks about one item through the dialog: 6 delete, 7 keep, 101 delete
// this and the rest unasked, 102 (also Escape, and any failure to show)
// stop. hasNext 0 hides 101 and 102.
int AskDeleteItem(HWND owner, GItem* item, int hasNext);

// The history of the containers a list window showed: the history button's
// submenu, the parameter that leads the submenu back to its button, and
// the action of the submenu's entries.
#pragma once
#include <windows.h>
#include <cstdint>
#include "commands/CommandItems.h"

class GItem;
class HistoryButton;

// The parameter of a history submenu (MNU_CONTHISTSTACK): the button whose
// history it shows. It owns nothing; copies lead to the same button, and a
// button that has gone since (its strip rebuilt or its window closed) is
// found no more.
class HistoryButtonParam : public CommandParam {
public:
  explicit HistoryButtonParam(HistoryButton* button);
  CommandParam* Clone() const override;
  // The button while it exists, else null.
  HistoryButton* Button() const;

private:
  HistoryButton* button_;
  uint32_t serial_;
};

// Fills an MNU_CONTHISTSTACK submenu, newest container first; 0 when the
// submenu belongs to no (living) history button.
int BuildHistoryMenu(GItem* submenu);
// Browses the list window back into the entry's container; 1 when it did.
int OpenHistoryEntry(GItem* entry);

// The parse routine of the main grammar: one line, whose grammar actions
// evaluate, assign, call, declare and steer control flow as they are
// recognised, according to the parse state of the scope.
#pragma once
#include "interp/Value.h"

class ExecContext;

// Parses the current line of scope from its read position. Returns 0, a
// result code set by an action (Tokens.h), 1 for a line that is not valid,
// or 2 when the parse stacks overflow. holder is the scanner's output: it
// ends up holding the value of the line's last literal or name.
int BasicParse(ValueRef& holder, ExecContext* scope);

// What the grammar actions share while one line is parsed.
struct LineParse {
  ExecContext* scope = nullptr;
  ValueRef* holder = nullptr;
  int32_t result = 0;       // the parse's result code
  uint32_t declFlags = 0;   // declaration flags of this parse
};

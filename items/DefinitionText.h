// Item definition text: a whole item record on one line, as pairs of "^",
// key, "=" and value. Command lines of second starts and the values of the
// hotkey file carry items in this form.
#pragma once
#include <cstddef>

class GItem;

// Capacity of a definition text that items are written into. Appends never
// go beyond it: a pair that does not fit is not appended.
constexpr size_t kDefinitionTextSize = 1300;

// Appends "^", key, "=" and value to text (a buffer of kDefinitionTextSize
// characters). Nothing for a null key, value or text. 0 when the pair did
// not fit (the text is left as it was), else 1.
int AppendDefinitionKey(const char* key, const char* value, char* text);
// Looks the key up (ignoring case) and copies its value, at most size - 1
// characters, into buffer. 1 when found or when the text ends without a
// further pair; 0 when the text ends or a pair without "=" is met first.
int ReadDefinitionKey(const char* key, char* buffer, const char* text, int size);
// Why a definition text was not written.
enum class DefinitionFault {
  None,
  TooLong,  // the pairs do not fit into kDefinitionTextSize characters
  Caret,    // a value holds "^", which would end it early on reading
};
// A short English text of the fault, for logs and messages.
const char* DefinitionFaultText(DefinitionFault fault);
// Writes the item into text (kDefinitionTextSize characters, emptied
// first). 0, with an empty text, when the definition is refused: it does
// not fit, or one of its values holds "^". The reason goes to *fault (when
// given) and to the debugger output.
int SerializeItemDefinition(GItem* item, char* text, DefinitionFault* fault = nullptr);

// Definition text: a whole record on one line, as pairs of "^", key, "="
// and value. Command lines of second starts, the values of the hotkey file
// and the commands that the Explorer extension hands to the program carry
// items in this form. Window-free: every deliverable may write and read it.
#pragma once
#include <cstddef>

// Capacity of a definition text. Appends never go beyond it: a pair that
// does not fit is not appended.
constexpr size_t kDefinitionTextSize = 1300;

// Why a definition text was not written.
enum class DefinitionFault {
  None,
  TooLong,  // the pairs do not fit into kDefinitionTextSize characters
  Caret,    // a value holds "^", which would end it early on reading
};

// Appends "^", key, "=" and value to text (a buffer of kDefinitionTextSize
// characters). Nothing for a null key, value or text. 0 when the pair was
// refused (the text is left as it was), else 1.
int AppendDefinitionKey(const char* key, const char* value, char* text);
// Why AppendDefinitionKey would refuse the pair (None when it would not).
DefinitionFault DefinitionKeyFault(const char* key, const char* value, const char* text);
// The first refusal since the last call, with the key it came with (into
// *key when given); forgets it. A writer of several pairs calls it once
// before and once after to learn whether one of them was refused.
DefinitionFault TakeDefinitionFault(const char** key = nullptr);
// Looks the key up (ignoring case) and copies its value, at most size - 1
// characters, into buffer. 1 when found or when the text ends without a
// further pair; 0 when the text ends or a pair without "=" is met first.
int ReadDefinitionKey(const char* key, char* buffer, const char* text, int size);
// A short English text of the fault, for logs and messages.
const char* DefinitionFaultText(DefinitionFault fault);

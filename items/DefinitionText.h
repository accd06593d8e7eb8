// Items as definition texts: the pair writer and reader are the base's; an
// item writes itself into a text here.
#pragma once
#include "base/DefinitionText.h"

class GItem;

// Writes the item into text (kDefinitionTextSize characters, emptied
// first). 0, with an empty text, when the definition is refused: it does
// not fit, or one of its values holds "^". The reason goes to *fault (when
// given) and to the debugger output.
int SerializeItemDefinition(GItem* item, char* text, DefinitionFault* fault = nullptr);

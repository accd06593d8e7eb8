// The one order of labels and names in the program: the user locale's
// comparison without regard to case, with word-sort characters (the hyphen,
// the apostrophe) counting like any other. Directory listings, shell
// folders and the sorting of submenus all use it, and sort stably, so
// entries that compare equal keep the order they came in.
#pragma once
#include <string>

// Negative when a goes before b, 0 when they are equal, positive after.
int CompareLabels(const char* a, const char* b);

// The sort key of a text for that order: two keys compare (as byte
// strings, std::string's operator<) exactly as CompareLabels compares the
// texts. A key made once per entry keeps a sort of many entries cheap.
std::string LabelSortKey(const char* text);

// Test seam of the end-to-end tests, which run the program in a process of
// its own: when the environment variable QLMX_MENU_DUMP names a file, every
// native menu built and every list filled or refreshed is appended to it as
// one line of text.
#pragma once
#include <string>

// Appends the line (a line end is added) when the dump is asked for.
void AppendMenuDumpLine(const std::string& line);

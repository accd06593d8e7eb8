// Console output of the interpreter. Every text the interpreter and its
// scripts write goes through one sink: the console window (ConsoleWindow.h)
// unless another sink is installed, such as a test's capture.
#pragma once
#include <cstddef>

class ConsoleSink {
public:
  virtual ~ConsoleSink() = default;
  // Appends text to the console.
  virtual void Write(const char* text, size_t length) = 0;
};

// Installs sink for all console output; null goes back to the console
// window. The caller keeps the sink alive while it is installed.
void SetConsoleSink(ConsoleSink* sink);
ConsoleSink* InstalledConsoleSink();

// Formats with the C library's printf rules and writes the whole text,
// however long; the number of characters written. Script text must reach
// this only as an argument, never as the format.
int ConsolePrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Writes text as it stands.
void ConsoleWriteText(const char* text, size_t length);
void ConsoleWriteText(const char* text);

/*
 * Shows message boxes through MessageBoxA, or lets an installed answerer reply instead; null texts
 * become empty strings either way.
 */
#include "app/base/MsgBox.h"

static MessageBoxAnswerer g_answerer = nullptr;

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) { g_answerer = answerer; }

int AppMessageBox(HWND owner, const char* text, const char* title, UINT flags) {
  if (g_answerer) return g_answerer(owner, text ? text : "", title ? title : "", flags);
  return MessageBoxA(owner, text ? text : "", title ? title : "", flags);
}

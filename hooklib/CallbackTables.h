// The three callback tables of the library: changing them (main program's
// exports) and reading a consistent copy of one (hook procedures).
#pragma once
#include "hooklib/SharedData.h"

// Copies the used entries of a table, taken between two changes of the
// tables; returns their count (0 when no consistent copy could be taken).
int SnapshotCallbackTable(const HookCallbackTable* table, HookCallbackEntry* out);

// The hook procedure of the call-window table (not exported).
LRESULT CALLBACK CallWndHookProc(int code, WPARAM wParam, LPARAM lParam);
// The low-level mouse procedure that feeds desktop clicks to the mouse table.
LRESULT CALLBACK DesktopClickHookProc(int code, WPARAM wParam, LPARAM lParam);

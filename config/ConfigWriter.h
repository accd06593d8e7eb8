// Writing the configuration back: the settings of a configuration record
// into QLMX.INI and its trigger menus into the trigger sections of
// ROOT.MNU. Each file is rewritten as a whole new copy beside it, which
// takes its place only when every write succeeded and the copy, read back
// from the disk, gives back every section and key written, so that the
// file is never lost: keys, sections and comments the writer does not know
// stay, and a failure leaves both files as they were.
#pragma once
#include <windows.h>

struct AppConfig;

// Writes every setting of the record (the keys edited by hand, such as
// INICacheSize or DLLExtension, are left as the file holds them) and the
// ten triggers. 1 on success. On failure nothing is changed: a message box
// names the reason and 0 is answered, so that the caller keeps the values.
//
// With openedXMousePopupDelay (the value read when the record was made)
// [WindowManager] XMousePopupDelay is written too, in the same replace of
// the file, when the record's value differs from it.
int WriteConfig(const AppConfig& record, const int* openedXMousePopupDelay = nullptr);
// The parts that the configuration pages also write on their own: the font
// of a section, [DocumentIconStyle], and the triggers with [QLTaskBar].
// Same answers as WriteConfig.
int WriteFontSettings(const AppConfig& record, const char* section, const LOGFONTA& font);
int WriteDocIconSettings(const AppConfig& record);
int WriteTriggerSettings(const AppConfig& record);

// The deskbar's settings: every value other than -1 is stored in the record
// and written to [QLTaskBar], in the order Align, OnTop, AutoHide,
// ResizeDesktop, HideDesktopIcons, in one replace of QLMX.INI (a read-only
// file is refused before any write). 1 when all were written; on failure
// the file stays as it was, a message box says so (with report 0 only the
// log does) and 0 is answered.
int WriteTaskBarSettings(AppConfig& record, int align, int autohide, int ontop, int resizedesktop,
                         int hidedesktopicons, int report = 1);

// Test seam: the step of that number (from 1: each key or trigger written,
// then the replacement of ROOT.MNU and last that of QLMX.INI) fails as a
// failed write would; 0 turns it off.
void SetConfigWriteFault(int step);
// Test seam: the write of that step reaches the copy and is then taken out
// of it again, as a write the disk lost would be; 0 turns it off.
void SetConfigWriteLoss(int step);
// The number of steps the last write took.
int ConfigWriteSteps();

// The deskbar of the window manager: a panel across the whole width of the
// screen at its bottom or top edge, showing the three deskbar trigger menus
// as one row of buttons. With the shell's desktop present it is a shell
// application bar; otherwise it keeps its strip free itself (the hook
// library's desktop rectangle and, on Windows 4.x, the system work area).
#pragma once
#include <windows.h>
#include <shellapi.h>
#include "winmgr/Panel.h"

struct AppConfig;

// The deskbar's notices from the shell (application-bar mode): wParam the
// ABN_ code, lParam as the shell sends it.
#define WM_APPBARCALLBACK (WM_USER + 91)

class DeskBarPanel : public ZPanel {
public:
  enum : uint32_t { HelpContext = 260 };

  DeskBarPanel();
  ~DeskBarPanel() override;

  // The screen less the bar's strip as this bar sees it (always filled).
  void GetWorkArea(RECT* rect);
  // Changes edge (0 bottom, any other top) and auto-hide; -1 keeps a value.
  // Writes both to [QLTaskBar]; a failed write is shown to the user unless
  // the bar is still starting (then only logged).
  void SetAlign(int align, int autohide);
  void SetHideDesktopIcons(int on);
  // Places the bar at its edge (application-bar mode: only with force).
  void PositionBar(int force);
  int ComputeBarHeight();
  // A notice of the shell (ABN_STATECHANGE, ABN_POSCHANGED).
  void OnAppBarNotify(HWND window, UINT code);
  // Whether the bar is a shell application bar rather than its own keeper.
  bool AppBarMode() const { return appBarMode_; }

  LRESULT OnWindowPosChanging(HWND hwnd, WINDOWPOS* pos) override;
  LRESULT OnWindowPosChanged(HWND hwnd, WINDOWPOS* pos) override;
  LRESULT OnActivate(HWND hwnd, int state, HWND other, int minimized) override;
  LRESULT OnRButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnSysCommand(HWND hwnd, UINT command, int x, int y) override;
  LRESULT OnUserMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  void CreateContent();
  void Init();
  int RowHeight();
  void ReserveWorkArea();
  void SetAutoHide(int autohide, int redo, int startHook);
  void SetDesktopRect(const RECT* area, const POINT* minimizedPos);
  int UpdateAppBar(int align, int autohide, int remove);
  void SetAppBarPos(UINT edge);
  void OpenDeskBarMenu();

  bool appBarMode_ = false;
  int starting_ = 0;
  // Set once set-up has begun: only a bar that was placed has anything to
  // give back when it goes.
  int setUp_ = 0;
};

// The one deskbar, or null.
extern DeskBarPanel* TheDeskBar;

// 0 when UseTasbar is 0 (or the bar could not be made); else makes the bar.
int CreateDeskBar();
// Closes the deskbar's window; the bar deletes itself.
void CloseDeskBar();
// Closes the deskbar and makes it again (after a display change).
void RestartDeskBar();
// Closes, creates or updates the deskbar after a configuration change.
void ApplyDeskBarSettings();
// Whether the window is the deskbar's.
int IsDeskBarWindow(HWND window);
// Whether a deskbar exists and hides the desktop's icons (its task menu
// then offers no arranging of icons).
int DeskBarHidesDesktopIcons();

// Minimized windows out of view, and back in a row at the work area's
// bottom (own mode).
void HideIconicWindows();
void RestoreIconPositions();
// Keeps the open windows vertically inside the area (own mode; with the
// pager each window as seen on its own desktop).
void FitWindowsIntoWorkArea(const RECT& area);

// Test seam: with a shell set, the next deskbar is an application bar and
// its SHAppBarMessage calls go to the shell; null restores the system's
// call and the mode that the desktop's list view decides.
typedef UINT_PTR (*AppBarShell)(DWORD message, APPBARDATA* data);
void SetAppBarShell(AppBarShell shell);

// ZWindow: the window object. Every window that the program creates or
// adopts is a ZWindow (or derived) object; one exported window procedure,
// ZWindowProc, finds the object of a window handle and turns each message
// into one typed virtual operation. Each default rebuilds the message and
// hands it to the procedure that the object replaced.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

class ItemListModel;
class PopupMenuModel;
class WindowFrame;

// Map tag of window objects in the manager's window map.
constexpr uint32_t kWindowObjectTag = 12345;

class ZWindow {
public:
  // flags
  enum : uint16_t {
    FlagAutoDelete = 0x0001,   // made by the library's allocator: deletes itself at WM_NCDESTROY
    FlagHandled = 0x0002,      // default processing of the current message is suppressed
    FlagAppWindow = 0x0010,    // a top-level window of the program, closed at shutdown
  };
  static constexpr int kIconKindShift = 13;
  // window kind flags
  enum : uint32_t { KindHierList = 0x04, KindPinnedMenu = 0x10 };

  // A child of the parent object (or a top-level window without one). The
  // creation block is not touched.
  explicit ZWindow(ZWindow* parent);
  // Adopts an existing window (bound by Attach).
  ZWindow(HWND window, HWND parent);
  // A window of the class to be created by Create: fills WindowCreationBlock.
  ZWindow(HINSTANCE instance, const char* className, HWND parent, int id, WNDPROC classProc, UINT classStyle);
  ZWindow(const ZWindow&) = delete;
  ZWindow& operator=(const ZWindow&) = delete;

  // The library's allocator: objects made with it own themselves (they are
  // deleted when their window is destroyed). A failed allocation gives null.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  // ---- virtual operations, in slot order ----
  virtual ~ZWindow();                                                          // 0
  virtual int Create();                                                        // 1
  virtual void Destroy();                                                      // 2
  virtual void Attach(HWND window);                                            // 3
  virtual void Detach();                                                       // 4
  virtual ItemListModel* GetIconSource();                                      // 5
  virtual LRESULT OnNcDestroy(HWND hwnd);                                      // 6
  virtual LRESULT OnQueryEndSession(HWND hwnd);                                // 7
  virtual LRESULT OnEndSession(HWND hwnd, int exitFlag);                       // 8
  virtual LRESULT OnQuit(HWND hwnd, int exitCode);                             // 9
  virtual LRESULT SpareA();                                                    // 10
  virtual LRESULT OnCreate(HWND hwnd, CREATESTRUCTA* cs);                      // 11
  virtual LRESULT OnNcCreate(HWND hwnd, CREATESTRUCTA* cs);                    // 12
  virtual LRESULT OnDestroy(HWND hwnd);                                        // 13
  virtual LRESULT OnShowWindow(HWND hwnd, int show, int status);               // 14
  virtual LRESULT OnWindowPosChanging(HWND hwnd, WINDOWPOS* pos);              // 15
  virtual LRESULT OnWindowPosChanged(HWND hwnd, WINDOWPOS* pos);               // 16
  virtual LRESULT OnMove(HWND hwnd, int x, int y);                             // 17
  virtual LRESULT OnSize(HWND hwnd, int type, int width, int height);          // 18
  virtual LRESULT OnClose(HWND hwnd);                                          // 19
  virtual LRESULT OnQueryOpen(HWND hwnd);                                      // 20
  virtual LRESULT OnGetMinMaxInfo(HWND hwnd, MINMAXINFO* info);                // 21
  virtual LRESULT OnPaint(HWND hwnd);                                          // 22
  virtual LRESULT OnEraseBkgnd(HWND hwnd, HDC dc);                             // 23
  virtual LRESULT OnIconEraseBkgnd(HWND hwnd, HDC dc);                         // 24
  virtual LRESULT OnNcPaint(HWND hwnd, HRGN region);                           // 25
  virtual LRESULT OnNcHitTest(HWND hwnd, int x, int y);                        // 26
  virtual LRESULT OnNcCalcSize(HWND hwnd, int zero, RECT* rect);               // 27
  virtual LRESULT OnQueryDragIcon(HWND hwnd);                                  // 28
  virtual LRESULT OnActivate(HWND hwnd, int state, HWND other, int minimized); // 29
  virtual LRESULT OnActivateApp(HWND hwnd, int active, DWORD thread);          // 30
  virtual LRESULT OnNcActivate(HWND hwnd, int active, int, int);               // 31
  virtual LRESULT OnSetFocus(HWND hwnd, HWND losing);                          // 32
  virtual LRESULT OnKillFocus(HWND hwnd, HWND gaining);                        // 33
  virtual LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags);   // 34
  virtual LRESULT OnMouseMove(HWND hwnd, int x, int y, UINT keys);                // 35
  virtual LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys);     // 36
  virtual LRESULT OnLButtonUp(HWND hwnd, int x, int y, UINT keys);                // 37
  virtual LRESULT OnRButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys);     // 38
  virtual LRESULT OnRButtonUp(HWND hwnd, int x, int y, UINT keys);                // 39
  virtual LRESULT OnMButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys);     // 40
  virtual LRESULT OnMButtonUp(HWND hwnd, int x, int y, UINT keys);                // 41
  virtual LRESULT OnNcMouseMove(HWND hwnd, int x, int y, UINT hit);               // 42
  virtual LRESULT OnNcLButtonDown(HWND hwnd, int dbl, int x, int y, UINT hit);    // 43
  virtual LRESULT OnNcLButtonUp(HWND hwnd, int x, int y, UINT hit);               // 44
  virtual LRESULT OnNcRButtonDown(HWND hwnd, int dbl, int x, int y, UINT hit);    // 45
  virtual LRESULT OnNcRButtonUp(HWND hwnd, int x, int y, UINT hit);               // 46
  virtual LRESULT OnMouseActivate(HWND hwnd, HWND top, UINT hit, UINT mouseMessage);  // 47
  virtual LRESULT OnGetText(HWND hwnd, int size, char* buffer);                   // 48
  virtual LRESULT OnTimer(HWND hwnd, UINT_PTR id);                                // 49
  virtual LRESULT OnSysTimer(HWND hwnd, UINT_PTR id);                             // 50
  virtual LRESULT OnInitMenu(HWND hwnd, HMENU menu);                              // 51
  virtual LRESULT OnInitMenuPopup(HWND hwnd, HMENU menu, int index, int systemMenu);  // 52
  virtual LRESULT OnMenuSelect(HWND hwnd, HMENU menu, UINT id, HMENU submenu, int flags);  // 53
  virtual LRESULT OnMenuChar(HWND hwnd, int character, UINT menuFlags, HMENU menu);  // 54
  virtual LRESULT OnCommand(HWND hwnd, int id, HWND control, int code);           // 55
  virtual LRESULT OnSysCommand(HWND hwnd, UINT command, int x, int y);            // 56
  virtual LRESULT OnEnterIdle(HWND hwnd, UINT reason, HWND window);               // 57
  virtual LRESULT OnSetFont(HWND hwnd, HFONT font, int redraw);                   // 58
  virtual LRESULT OnGetFont(HWND hwnd);                                           // 59
  virtual LRESULT OnDrawItem(HWND hwnd, DRAWITEMSTRUCT* record);                  // 60
  virtual LRESULT OnMeasureItem(HWND hwnd, MEASUREITEMSTRUCT* record);            // 61
  virtual LRESULT OnDeleteItem(HWND hwnd, DELETEITEMSTRUCT* record);              // 62
  virtual LRESULT OnCompareItem(HWND hwnd, COMPAREITEMSTRUCT* record);            // 63
  virtual LRESULT OnInitDialog(HWND hwnd, HWND focus, LPARAM init);               // 64
  virtual LRESULT SpareB();                                                       // 65
  virtual LRESULT SpareC();                                                       // 66
  virtual LRESULT OnChar(HWND hwnd, int character, int repeat);                   // 67
  virtual LRESULT OnDeadChar(HWND hwnd, int character, int repeat);               // 68
  virtual LRESULT OnSysKey(HWND hwnd, UINT key, int down, int repeat, UINT flags);  // 69
  virtual LRESULT OnSysChar(HWND hwnd, int character, int repeat);                // 70
  virtual LRESULT OnSysDeadChar(HWND hwnd, int character, int repeat);            // 71
  virtual LRESULT OnHScroll(HWND hwnd, HWND bar, int code, int position);         // 72
  virtual LRESULT OnVScroll(HWND hwnd, HWND bar, int code, int position);         // 73
  virtual LRESULT OnSetCursor(HWND hwnd, HWND under, UINT hit, UINT mouseMessage);  // 74
  // kind: 0 message box, 1 edit, 2 list box, 3 button, 4 dialog, 5 scroll bar, 6 static
  virtual LRESULT OnCtlColor(HWND hwnd, HDC dc, HWND control, int kind);          // 75
  virtual LRESULT OnUserMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);        // 76
  virtual LRESULT OnRegisteredMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // 77
  virtual LRESULT DefDrawItem(HWND hwnd, DRAWITEMSTRUCT* record);                 // 78
  virtual LRESULT DefMeasureItem(HWND hwnd, MEASUREITEMSTRUCT* record);           // 79
  virtual LRESULT DefCommand(HWND hwnd, int id, HWND control, int code);          // 80
  virtual LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // 81

  // ---- other operations ----
  // Binds like Attach but keeps the previous procedure as it is (one object
  // taking over the window of another).
  void AttachWithoutChain(HWND window);
  void SetIcon(HICON newIcon, int kind);
  HICON GetIcon() const { return icon; }
  void SetBackgroundBrush(HBRUSH brush);
  HBRUSH GetBackgroundBrush() const;
  // Makes popup the current popup and tracks it for the window's parent (or
  // the window); answers the object of that owner, or null.
  ZWindow* TrackPopup(PopupMenuModel* popup, POINT screenPoint, UINT flags);
  ZWindow* TrackPopupAtCursor(PopupMenuModel* popup, UINT flags);
  int IconKind() const { return (flags >> kIconKindShift) & 3; }

  // ---- fields, in order ----
  HWND hwnd = nullptr;
  HWND parentWindow = nullptr;
  HINSTANCE instance = nullptr;
  WNDPROC previousProc = nullptr;
  uint16_t flags = 0;
  ZWindow* parentObject = nullptr;
  HICON icon = nullptr;
  HBRUSH backgroundBrush = nullptr;
  int32_t id = 0;
  uint32_t windowKindFlags = 0;
  uint32_t helpContext = 0;
  WindowFrame* frame = nullptr;

private:
  void ClaimAllocation();
  LRESULT DefaultMouseButton(HWND hwnd, UINT downMessage, int dbl, int x, int y, UINT keys);
};

// Class record and parameters of the next ZWindow::Create; the full
// constructor fills it, a derived constructor may change it before Create.
struct WindowCreationBlockRecord {
  WNDCLASSA windowClass;
  const char* title;
  DWORD style;
  DWORD exStyle;
  int x, y, width, height;
  HMENU menu;
  HWND parent;
  void* createParam;
};
extern WindowCreationBlockRecord WindowCreationBlock;

// The object found for the message now in ZWindowProc.
extern ZWindow* CurrentWindowObject;
// 1 while a menu message is being handed to the current popup.
extern int InPopupCallback;
// A character left by the list windows' key handling while a popup is open.
extern int PendingMnemonic;

// The window object bound to a window handle, or null.
ZWindow* WindowObjectOf(HWND window);
// Whether the window still exists and is still bound to the object: the
// check after a call that let other windows run (a message pump, a modal
// menu), during which the window, and with it the object, may have gone.
// The handle is the one read before that call.
bool WindowObjectLives(HWND window, const ZWindow* object);

extern "C" __declspec(dllexport) LRESULT CALLBACK ZWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ZWindow: construction, the library's allocator, creation, binding to a
// window and the operations that are not message handlers.
#include "app/window/Window.h"
#include <cstdlib>
#include <cstring>
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/WinUtil.h"
#include "app/window/Dialog.h"
#include "app/window/TabControl.h"
#include "app/window/ToolTip.h"
#include "app/window/WindowFrame.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"

// Ties C++ objects to Win32 windows. The full constructor fills one shared creation block; Create
// reads it to register the class if needed and make the window, then Attach enters the object in
// HookManager's map and installs ZWindowProc. From then on WindowObjectOf leads from a handle back
// to its object, until Detach removes the entry. Because the block is shared, each object's Create
// must run before another full constructor refills it.
WindowCreationBlockRecord WindowCreationBlock;

// The procedures and tooltip functions the program exports by name, for
// windows and modules that find them that way. Referenced here so that the
// program keeps them even where none of its own code calls them.
__attribute__((used)) static const void* const kExportedEntries[] = {
    reinterpret_cast<const void*>(ZWindowProc),
    reinterpret_cast<const void*>(ZDialogProc),
    reinterpret_cast<const void*>(TabDlgWndProc),
    reinterpret_cast<const void*>(dlgprocnull),
    reinterpret_cast<const void*>(_RegisterToolTip),
    reinterpret_cast<const void*>(_UnRegisterToolTip),
    reinterpret_cast<const void*>(_RegisterControlToolTip),
    reinterpret_cast<const void*>(_UnRegisterControlToolTip),
    reinterpret_cast<const void*>(_PopupToolTip),
    reinterpret_cast<const void*>(_CancelShowingToolTip),
};
ZWindow* CurrentWindowObject = nullptr;
int InPopupCallback = 0;
int PendingMnemonic = 0;

namespace {
// The block the allocator handed out last and that no constructor has
// claimed yet. The constructor of the object built in it takes the
// ownership flag; objects built anywhere else never match it.
void* g_recordedAllocation = nullptr;
// The class name of the next creation, kept here so that the caller's
// string need not outlive the constructor.
char g_className[256];
}  // namespace

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// callers must test the pointer.
void* ZWindow::operator new(std::size_t size) noexcept {
  void* block = std::malloc(size);
  g_recordedAllocation = block;
  return block;
}

void ZWindow::operator delete(void* block) noexcept {
  // Forgets a block that was never claimed; otherwise an object later built at the same address by
  // other means would be taken for an allocated one.
  if (block == g_recordedAllocation) g_recordedAllocation = nullptr;
  std::free(block);
}

// Must come first in a constructor, because it resets fields such as parentObject and id that the
// constructor sets afterwards. The address test matches only when the ZWindow part lies at the
// very start of the allocated block.
void ZWindow::ClaimAllocation() {
  flags = 0;
  if (g_recordedAllocation && g_recordedAllocation == static_cast<void*>(this)) {
    flags |= FlagAutoDelete;
    g_recordedAllocation = nullptr;
  }
  icon = nullptr;
  backgroundBrush = nullptr;
  frame = nullptr;
  windowKindFlags = 0;
  parentObject = nullptr;
  id = 0;
  helpContext = 0;
}

ZWindow::ZWindow(ZWindow* parent) {
  ClaimAllocation();
  parentObject = parent;
  parentWindow = parent ? parent->hwnd : nullptr;
  previousProc = DefWindowProcA;
}

// With hwnd already set, Create returns 1 without making anything; messages reach the object only
// after Attach.
ZWindow::ZWindow(HWND window, HWND parent) {
  ClaimAllocation();
  hwnd = window;
  instance = App.hInstance;
  parentWindow = parent;
  parentObject = WindowObjectOf(parent);
  previousProc = DefWindowProcA;
}

ZWindow::ZWindow(HINSTANCE inst, const char* className, HWND parent, int childId, WNDPROC classProc,
                 UINT classStyle) {
  ClaimAllocation();
  id = childId;
  instance = inst;
  parentWindow = parent;
  parentObject = parent ? WindowObjectOf(parent) : nullptr;
  previousProc = DefWindowProcA;

  WindowCreationBlockRecord& b = WindowCreationBlock;
  std::memset(&b, 0, sizeof b);
  // Copies at most 255 characters and the terminator; a longer name is cut, and a null one becomes
  // empty.
  lstrcpynA(g_className, className ? className : "", sizeof g_className);
  b.windowClass.style = classStyle;
  b.windowClass.lpfnWndProc = classProc ? classProc : DefWindowProcA;
  b.windowClass.hInstance = inst;
  b.windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  if (GlobalDrawStyle && GlobalDrawStyle->ClrBackground != 0) {
    HBRUSH brush = CreateSolidBrush(GlobalDrawStyle->ClrBackground);
    b.windowClass.hbrBackground = brush;
    backgroundBrush = brush;
  } else {
    // The stock brush is not stored in backgroundBrush, so GetBackgroundBrush falls back to the
    // brush of the window class.
    b.windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  }
  b.windowClass.lpszClassName = g_className;
  b.title = nullptr;
  // Only a child asks to be visible. A top-level window starts with style 0 and stays hidden
  // unless the style is changed before Create.
  b.style = parent ? (WS_CHILD | WS_VISIBLE) : 0;
  b.exStyle = 0;
  b.x = b.y = b.width = b.height = CW_USEDEFAULT;
  b.menu = nullptr;
  b.parent = parent;
  b.createParam = nullptr;
}

ZWindow::~ZWindow() {
  SetIcon(nullptr, 0);
  SetBackgroundBrush(nullptr);
  ZWindow::Detach();
  delete frame;
  frame = nullptr;
}

int ZWindow::Create() {
  if (hwnd) return 1;
  WindowCreationBlockRecord& b = WindowCreationBlock;
  WNDCLASSA known;
  // Looks first among the module's classes, then among the system's, such as BUTTON. A class
  // already known is used as registered, so the style, brush and procedure in the block then have
  // no effect.
  if (!GetClassInfoA(b.windowClass.hInstance, b.windowClass.lpszClassName, &known) &&
      !GetClassInfoA(nullptr, b.windowClass.lpszClassName, &known)) {
    WNDCLASSA wc = b.windowClass;
    // Without CS_DBLCLKS the window would get no double-click messages; CS_NOCLOSE disables Close
    // in the window menu.
    wc.style |= CS_DBLCLKS | CS_NOCLOSE;
    RegisterClassA(&wc);
  }
  const DWORD style = b.style;
  // Created hidden even if WS_VISIBLE was asked for: until Attach runs, messages go to the class
  // procedure. Showing the window afterwards lets this object handle the messages that showing
  // causes.
  HWND window = CreateWindowExA(b.exStyle, b.windowClass.lpszClassName, b.title, style & ~WS_VISIBLE, b.x, b.y,
                                b.width, b.height, b.parent, b.menu, b.windowClass.hInstance, b.createParam);
  if (!window) return 0;
  SetWindowTextA(window, b.title ? b.title : "");
  Attach(window);
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  return hwnd ? 1 : 0;
}

void ZWindow::Destroy() {
  if (hwnd) DestroyWindow(hwnd);
}

void ZWindow::Attach(HWND window) {
  hwnd = window;
  // The map entry is made before the procedure is swapped, so that ZWindowProc can find the object
  // from its first message on. The key is the low half of the handle: 0x000A04F2 is entered as
  // 0x04F2.
  HookManager.RegisterWindowObject(static_cast<uint16_t>(reinterpret_cast<UINT_PTR>(window) & 0xFFFF),
                                   static_cast<uint16_t>(kWindowObjectTag), this);
  WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  // A window that already runs ZWindowProc must not become its own
  // previous procedure: default processing would loop.
  if (current != ZWindowProc) previousProc = current;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ZWindowProc));
}

void ZWindow::AttachWithoutChain(HWND window) {
  hwnd = window;
  HookManager.RegisterWindowObject(static_cast<uint16_t>(reinterpret_cast<UINT_PTR>(window) & 0xFFFF),
                                   static_cast<uint16_t>(kWindowObjectTag), this);
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ZWindowProc));
}

// A window that outlives the binding is left with DefWindowProcA, not with the procedure it had
// before Attach. A second call does nothing, as hwnd is null by then.
void ZWindow::Detach() {
  if (!hwnd) return;
  if (previousProc) {
    if (IsWindow(hwnd)) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
    previousProc = nullptr;
  }
  // Needs hwnd for the key, so it must run before hwnd is cleared.
  HookManager.UnregisterWindowObject(WindowMapKey(hwnd, kWindowObjectTag), this);
  if (CurrentWindowObject == this) CurrentWindowObject = nullptr;
  hwnd = nullptr;
}

ItemListModel* ZWindow::GetIconSource() { return nullptr; }

// The icon and its kind are kept on the topmost object of the parent chain, whichever object is
// asked. A null icon is stored but not sent to the window.
void ZWindow::SetIcon(HICON newIcon, int kind) {
  ZWindow* top = this;
  while (top->parentObject && top->parentObject != top) top = top->parentObject;
  top->icon = newIcon;
  if (newIcon && top->hwnd) SendSetIcon(top->hwnd, newIcon);
  // The kind fills bits 13 and 14 and leaves the other flags alone: kind 2 sets 0x4000 within the
  // mask 0x6000.
  top->flags = static_cast<uint16_t>((top->flags & ~(3u << kIconKindShift)) | ((kind & 3u) << kIconKindShift));
}

// The object owns the brush it is given and deletes it when another replaces it, so a caller must
// not delete it too. Passing the current brush again keeps it.
void ZWindow::SetBackgroundBrush(HBRUSH brush) {
  if (backgroundBrush && backgroundBrush != brush) DeleteObject(backgroundBrush);
  backgroundBrush = brush;
}

HBRUSH ZWindow::GetBackgroundBrush() const {
  if (backgroundBrush) return backgroundBrush;
  return hwnd ? reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND)) : nullptr;
}

ZWindow* ZWindow::TrackPopup(PopupMenuModel* popup, POINT screenPoint, UINT trackFlags) {
  // Set before tracking, because the menu messages that arrive during Track are routed by
  // CurrentPopup.
  CurrentPopup = popup;
  HWND owner = hwnd ? GetParent(hwnd) : nullptr;
  if (!owner) owner = hwnd;
  if (popup) popup->Track(owner, screenPoint, trackFlags);
  // Looked up only after the menu has closed, so an owner unbound in the meantime gives null.
  return WindowObjectOf(owner);
}

ZWindow* ZWindow::TrackPopupAtCursor(PopupMenuModel* popup, UINT trackFlags) {
  POINT p;
  GetCursorPos(&p);
  return TrackPopup(popup, p, trackFlags);
}

ZWindow* WindowObjectOf(HWND window) {
  if (!window) return nullptr;
  return static_cast<ZWindow*>(HookManager.FindWindowObject(WindowMapKey(window, kWindowObjectTag)));
}

// The object pointer is only compared, never followed, so it may already be dangling.
bool WindowObjectLives(HWND window, const ZWindow* object) {
  return object && window && IsWindow(window) && WindowObjectOf(window) == object;
}

// The about box.
#include "app/About.h"
#include <new>
#include "app/Application.h"
#include "app/Splash.h"
#include "app/window/DialogControls.h"

namespace {
constexpr int kAboutTemplate = 2;
constexpr int kPictureControl = 102;
constexpr int kVersionControl = 1002;
}  // namespace

AboutBox::AboutBox() : ZModalDialog(App.hInstance, App.hResourceLibrary, kAboutTemplate, nullptr) {
  // The template lives in the language library: without it there is no box.
  if (App.hResourceLibrary) DoModal();
}

AboutBox::~AboutBox() = default;

void AboutBox::OnInitDialog(int) {
  if (!picture) picture = new (std::nothrow) PictureControl(this, kPictureControl);
}

void AboutBox::AfterInit() {
  char version[64];
  SetDlgItemTextA(hwnd, kVersionControl, FormatVersionText(version, sizeof version));
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void ShowAboutBox() {
  AboutBox* box = new (std::nothrow) AboutBox;
  delete box;
}

// The about box.
#include "app/About.h"
#include <new>
#include "app/Application.h"
#include "app/Splash.h"
#include "app/window/DialogControls.h"
#include "resources/LanguageStrings.h"

AboutBox::AboutBox() : ZModalDialog(App.hInstance, App.hResourceLibrary, IDD_ABOUT, nullptr) {
  // The template lives in the language library: without it there is no box.
  if (App.hResourceLibrary) DoModal();
}

AboutBox::~AboutBox() = default;

void AboutBox::OnInitDialog(int) {
  if (!picture) picture = new (std::nothrow) PictureControl(this, IDC_ABOUT_PICTURE);
}

void AboutBox::AfterInit() {
  char version[64];
  SetDlgItemTextA(hwnd, IDC_ABOUT_VERSION, FormatVersionText(version, sizeof version));
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void ShowAboutBox() {
  AboutBox* box = new (std::nothrow) AboutBox;
  delete box;
}

// The about box of the MNU_INFO command: a modal dialog on template IDD_ABOUT
// of the language library with the program's picture and version.
#pragma once
#include "app/window/Dialog.h"

class PictureControl;

class AboutBox : public ZModalDialog {
public:
  // Runs the dialog modally inside the construction.
  AboutBox();
  ~AboutBox() override;
  void OnInitDialog(int zero) override;
  void AfterInit() override;

  PictureControl* picture = nullptr;   // control IDC_ABOUT_PICTURE, made once
};

// Shows the about box and deletes it afterwards.
void ShowAboutBox();

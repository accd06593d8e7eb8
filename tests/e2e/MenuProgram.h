// qlmx32 on the desktop menu shared by the pinned-window and Browser
// end-to-end programs: QLMX.INI with the given look and extra lines, the
// right button's trigger on "Main Menu" (with its SubItemFlags when given)
// and any further ROOT.MNU sections, and MAIN.MNU's entries Notepad,
// Second, Tools > and Games > (the last one opening as a list). The windows
// it leaves are closed with it.
#pragma once
#include <string>
#include "tests/support/TestSupport.h"

class MenuProgram {
public:
  MenuProgram(const std::string& cfg, const char* desktop, const std::string& extra, int drawStyle,
              const std::string& mainFlags = "", const std::string& rootExtra = "") {
    using testsupport::WriteBytes;
    WriteBytes(cfg + "\\QLMX.INI",
               "[Language]\r\nNoSplashScreen=1\r\n"
               "[Style]\r\nDrawStyle=" + std::to_string(drawStyle) + "\r\nWithIcons=0\r\n"
               "[WindowManager]\r\nAutoDistributeShortCuts=1\r\nPopupAlign=0\r\nExtendedRBSysMenu=0\r\n" +
                   extra + "[QLTaskBar]\r\nUseTasbar=0\r\n");
    WriteBytes(cfg + "\\ROOT.MNU",
               "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main Menu\r\n1Cmd=MAIN.MNU\r\n" +
                   (mainFlags.empty() ? std::string() : "1SubItemFlags=" + mainFlags + "\r\n") +
                   "Only Desktop=1\r\nDeaktivated=0\r\n" + rootExtra);
    WriteBytes(cfg + "\\MAIN.MNU",
               "[Main Menu]\r\n1Type=0\r\n1Label=Notepad\r\n1Cmd=notepad.exe\r\n"
               "2Type=0\r\n2Label=Second\r\n2Cmd=notepad.exe\r\n"
               "3Type=1\r\n3Label=Tools\r\n3Cmd=MAIN.MNU\r\n"
               "4Type=1\r\n4Label=Games\r\n4Cmd=MAIN.MNU\r\n4SubItemFlags=iDefaultPinForm=2;\r\n"
               "[Tools]\r\n1Type=0\r\n1Label=Hammer\r\n1Cmd=notepad.exe\r\n"
               "[Games]\r\n1Type=0\r\n1Label=Chess\r\n1Cmd=notepad.exe\r\n");
    up = qlmx_.Start(cfg, desktop).empty();
  }
  ~MenuProgram() {
    for (const char* cls : {"PWZPopClass_T", "PWZPopClass", "Notepad"}) testsupport::CloseWindows(cls);
    qlmx_.Stop();
  }
  MenuProgram(const MenuProgram&) = delete;
  MenuProgram& operator=(const MenuProgram&) = delete;

  bool up = false;

private:
  testsupport::QlmxProcess qlmx_;
};

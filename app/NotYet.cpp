/*
 * Builds the not-yet-available message from two program texts, a format and the capability's name,
 * and shows it in a box that is also logged.
 */
#include "app/NotYet.h"
#include <vector>
#include "app/Texts.h"
#include "base/Debug.h"
#include "base/MsgBox.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

Char NotYetText(UINT capabilityId) {
  char format[260];
  char name[260];
  LoadProgramText(IDS_NOT_YET_FORMAT, format, sizeof format);
  LoadProgramText(capabilityId, name, sizeof name);
  // Holds both texts at full length, 260 + 260 = 520 bytes, so the formatted message fits.
  std::vector<char> text(sizeof format + sizeof name);
  // The format holds exactly one %s (a text of our own string table).
  wsprintfA(text.data(), format, name);
  return Char(text.data());
}

void ShowNotYetAvailable(UINT capabilityId) {
  const Char text = NotYetText(capabilityId);
  char title[260];
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  DebugPrint("qlmx32: %s\n", text.c_str());
  AppMessageBox(nullptr, text.c_str(), title, MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

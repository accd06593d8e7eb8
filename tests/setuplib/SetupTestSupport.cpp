#include "SetupTestSupport.h"
#include <fstream>
#include <sstream>
#include "base/MsgBox.h"
#include "base/OsVersion.h"

std::deque<int> SetupTest::answers;
std::vector<RecordedBox> SetupTest::boxes;
std::string SetupTest::diagnostics;

namespace {
int Answer(HWND, const char* text, const char* title, UINT flags) {
  SetupTest::boxes.push_back({title, text, flags});
  if (!SetupTest::answers.empty()) {
    const int a = SetupTest::answers.front();
    SetupTest::answers.pop_front();
    return a;
  }
  // The mask drops the icon bits: MB_YESNO | MB_ICONQUESTION still counts as MB_YESNO and gives
  // IDYES.
  switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    default: return IDOK;
  }
}
void Diagnose(const char* text) { SetupTest::diagnostics += text; }
}  // namespace

void SetupTest::SetUp() {
  answers.clear();
  boxes.clear();
  diagnostics.clear();
  ResetSetupState();
  ::Setup().instance = GetModuleHandleA(nullptr);
  SetMessageBoxAnswerer(Answer);
  SetSetupDiagnosticSink(Diagnose);
  ini = dir.File("INSTALL.INI");
}

void SetupTest::TearDown() {
  SetMessageBoxAnswerer(nullptr);
  SetSetupDiagnosticSink(nullptr);
  SetVerInstallFileSeam(nullptr);
  SetDirectoryAttributesSeam(nullptr);
  SetOsVersionOverride(-1);
  ResetSetupState();
}

void SetupTest::WriteIni(const std::string& text) {
  WriteFileText(ini, text);
  SetupSetInstDef("INSTALL_INI", ini.c_str());
}

std::string SetupTest::ReadFileText(const std::string& path) const {
  // Binary mode keeps line ends as they are in the file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void SetupTest::WriteFileText(const std::string& path, const std::string& text) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

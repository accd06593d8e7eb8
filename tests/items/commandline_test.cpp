// Command lines of a second start: a real second qlmx32.exe hands its
// "/CMD " text to this process's ZDLLMSG window, which builds the item and
// runs it.
#include "ItemTestSupport.h"
#include <string>
#include <vector>
#include "app/Application.h"
#include "base/MsgBox.h"
#include "program/CommandLine.h"
#include "program/MessageWindow.h"
#include "items/CommandLineItem.h"
#include "items/INIItem.h"
#include "items/ItemExecution.h"
#include "tests/support/TestSupport.h"

using namespace itemtest;

namespace {

// Starts qlmx32.exe with args and waits for its end while handling this
// thread's messages (the hand-over is a sent WM_COPYDATA); the exit code,
// or -99 on time-out.
long RunSecondStart(const std::string& args) {
  PROCESS_INFORMATION pi{};
  if (!testsupport::StartBinProgram("qlmx32.exe", args, &pi)) return -98;
  long result = testsupport::WaitExitPumping(pi.hProcess, 20000);
  if (result == -99) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return result;
}

struct Executed {
  int typeCode;
  std::string label, cmd, params, workDir;
};
std::vector<Executed> g_executed;
void RecordExecution(GItem* item, GItem*) {
  g_executed.push_back({item->TypeCode, item->Label.c_str(), item->Cmd.c_str(), item->Params.c_str(),
                        item->WorkDir.c_str()});
}
std::vector<int> g_forms;
void RecordForm(GItem*, int form) { g_forms.push_back(form); }
// The windows that submenus open in are still to come: their stand-ins say
// so in a box, which is answered here.
int AnswerBox(HWND, const char*, const char*, UINT) { return IDOK; }

class CommandLines : public ItemFixture {
protected:
  void SetUp() override {
    ItemFixture::SetUp();
    g_executed.clear();
    g_forms.clear();
    SetItemExecutionObserver(RecordExecution);
    SetSubmenuOpenObserver(RecordForm);
    SetMessageBoxAnswerer(AnswerBox);
  }
  void TearDown() override {
    SetItemExecutionObserver(nullptr);
    SetSubmenuOpenObserver(nullptr);
    SetMessageBoxAnswerer(nullptr);
    ItemFixture::TearDown();
  }
};

TEST_F(CommandLines, ASecondStartRunsItsItemInTheRunningProgram) {
  ASSERT_EQ(FindWindowA("ZDLLMSG", nullptr), nullptr) << "a message window is left from elsewhere";
  App.hInstance = GetModuleHandleA(nullptr);
  CreateDLLMsgWindow(&App);
  ASSERT_NE(App.hMessageWindow, nullptr);

  struct Case {
    const char* args;
    std::vector<std::string> labels;  // the executed items, by label
  } cases[] = {
      {"/CMD ^Type=0^Label=N^Cmd=notepad.exe", {"N"}},
      {"/CMD Type=0^Label=P^Cmd=regedit.exe^Params=/s x.reg^WorkDir=C:\\windows", {"P"}},
      {"/cmd ^Type=0^Label=lower^Cmd=notepad.exe", {}},
      {"/CMD ", {}},
      {"/CMD ^Label=NoType^Cmd=notepad.exe", {}},
  };
  for (const Case& c : cases) {
    g_executed.clear();
    EXPECT_EQ(RunSecondStart(c.args), 0) << c.args;
    std::vector<std::string> labels;
    for (const Executed& e : g_executed) labels.push_back(e.label);
    EXPECT_EQ(labels, c.labels) << c.args;
  }
  DestroyWindow(App.hMessageWindow);
  App.hMessageWindow = nullptr;
}

TEST_F(CommandLines, TheTextBecomesAStandaloneItemOfItsType) {
  ExecuteCommandLine("^Type=0^Label=Editor^Cmd=C:\\WINDOWS\\NOTEPAD.EXE^Params=a b^WorkDir=C:\\temp");
  ASSERT_EQ(g_executed.size(), 1u);
  EXPECT_EQ(g_executed[0].typeCode, ItemTypeINIItem);
  EXPECT_EQ(g_executed[0].cmd, "C:\\WINDOWS\\NOTEPAD.EXE");
  EXPECT_EQ(g_executed[0].params, "a b");
  EXPECT_EQ(g_executed[0].workDir, "C:\\temp");

  GItem* item = CreateCommandLineItem("^Type=1^Label=Games^Cmd=games.mnu^SubItemFlags=iDefaultPinForm=2;");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->TypeCode, ItemTypeSubINIItem);
  EXPECT_EQ(item->Container, nullptr);
  EXPECT_EQ(item->Origin, nullptr);
  EXPECT_EQ(item->RefCount, 1);
  EXPECT_EQ(item->SubItemFlags->iDefaultPinForm, 2);
  item->Release();

  // A directory with a window form opens as that kind of window.
  EXPECT_EQ(RunCommandLineItem("^Type=8^Label=Windows^Cmd=C:\\windows^SubItemFlags=iDefaultPinForm=3;"), 0);
  EXPECT_EQ(g_forms, std::vector<int>{3});
  // It opened as a Browser, closed here with the items it holds.
  HWND browser = FindWindowA("PWZPopClass_T", nullptr);
  EXPECT_NE(browser, nullptr);
  if (browser) SendMessageA(browser, WM_CLOSE, 0, 0);
  EXPECT_EQ(CreateCommandLineItem(""), nullptr);
  EXPECT_EQ(CreateCommandLineItem(nullptr), nullptr);
}

}  // namespace

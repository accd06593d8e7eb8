// The file-operation session: the binding of dirops32, the File-Action
// dialog answered by real clicks (xdotool), the archiver kit's progress and
// questions, and the ends of a question's wait.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "DragDropTestSupport.h"
#include "app/AppConfig.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/MsgBox.h"
#include "items/FileActionDialog.h"
#include "items/FileOperationSession.h"
#include "resources/FileManagerResources.h"
#include "resources/LanguageStrings.h"
#include "archive/ArchiveAccess.h"

using namespace ddtest;

namespace {

// Matches a top-level window by its title alone and gives null while no such window exists. The
// tests use that null as proof that the dialog is gone.
HWND FindFileAction() { return FindWindowA(nullptr, "File-Action"); }

// The buffer starts empty, so a missing dialog or control reads as an empty line. At most 599
// characters come back, which is why the test with the very long path reads its lines itself.
std::string Line(HWND dialog, int id) {
  char text[600] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// A null dialog counts as not shown, so callers can pass the result of FindFileAction unchecked.
// IsWindowVisible is also false while the parent is hidden, so a hidden dialog does not count as a
// question.
bool ButtonShown(HWND dialog, int id) {
  HWND b = dialog ? GetDlgItem(dialog, id) : nullptr;
  return b && IsWindowVisible(b);
}

// Answers the dialog's questions with real clicks: whenever a question is
// up (Yes shown), the next button of the list is clicked (the last one
// again and again); "close" (0) sends the close box's WM_CLOSE instead.
class Clicker {
public:
  // The list must not be empty, since Run takes its last entry when the questions outnumber it.
  // The clicks need a thread of their own because the test thread is held inside the session until
  // the answer arrives. The thread starts in the body, when all members it uses have been
  // constructed.
  explicit Clicker(std::vector<int> buttons) : buttons_(std::move(buttons)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Clicker() {
    // Set before the join: Run leaves its loops only on this flag, so the join would otherwise
    // wait forever.
    stop_ = true;
    thread_.join();
  }
  int questions() const { return questions_; }
  // What the action line said when the first question came.
  std::string firstAction, firstFrom, firstTo;

private:
  // Polls every 20 ms for a visible Yes button. After an answer it waits up to 200 * 20 ms = 4
  // seconds for the button to go before it looks again, so that one question is not counted and
  // answered twice.
  void Run() {
    while (!stop_) {
      HWND dialog = FindFileAction();
      if (!ButtonShown(dialog, IDC_FILE_ACTION_YES)) {
        Sleep(20);
        continue;
      }
      Sleep(100);  // the dialog shown and painted
      // These strings are plain, not atomic. They are filled before the click that ends the
      // question, so the test thread, which is still held in that question, reads them only
      // afterwards.
      if (questions_ == 0) {
        firstAction = Line(dialog, IDC_FILE_ACTION_LINE);
        firstFrom = Line(dialog, IDC_FILE_ACTION_FROM);
        firstTo = Line(dialog, IDC_FILE_ACTION_TO);
      }
      // With the list {Yes, Cancel} the first question gets index 0, the second index 1, and a
      // third would get index 1 again.
      const int id = buttons_[std::min<size_t>(questions_, buttons_.size() - 1)];
      // Raised before the click, because the test thread may go on and read the count as soon as
      // the answer is taken.
      ++questions_;
      if (id == 0) {
        // Posted rather than sent, so this thread does not wait for the dialog's thread to handle
        // it.
        PostMessageA(dialog, WM_CLOSE, 0, 0);
      } else {
        RECT r;
        // GetWindowRect gives screen coordinates, which the mouse needs. The click goes to the
        // middle: a button from 100 to 180 is hit at 140.
        GetWindowRect(GetDlgItem(dialog, id), &r);
        RunUnix("xdotool mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                std::to_string((r.top + r.bottom) / 2) + " click 1");
      }
      // The answer is taken when the question's buttons go.
      for (int i = 0; i < 200 && !stop_ && ButtonShown(FindFileAction(), IDC_FILE_ACTION_YES); ++i) Sleep(20);
    }
  }
  std::vector<int> buttons_;
  // Both values are atomic because the test thread and the clicking thread use them at the same
  // time.
  std::atomic<bool> stop_{false};
  std::atomic<int> questions_{0};
  std::thread thread_;
};

// Global, since the answerer is a plain function that cannot carry state of its own. A test clears
// it before each case so that the count belongs to that case.
std::vector<std::string> g_boxes;
int RecordBox(HWND, const char* text, const char*, UINT) {
  // A null text is kept as an empty one, because a std::string cannot be made from null, and the
  // call still counts as a box.
  g_boxes.push_back(text ? text : "");
  return IDOK;
}

class Session : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureEnvironment();
    // Source files say "new" and the copies from PutOldCopies say "old", so the contents of a
    // target file tell whether it was replaced.
    for (const char* f : {"A.TXT", "B.TXT", "C.TXT"}) WriteFileText(src.File(f), std::string("new ") + f);
  }
  void TearDown() override {
    // The library name and the answerer outlive a test, so they are put back here even when an
    // assertion ended the test early.
    SetFileOperationsLibraryName(nullptr);
    SetMessageBoxAnswerer(nullptr);
    // The sessions are locals of the test body and are gone by now, so a dialog found here has
    // outlived its session.
    EXPECT_EQ(FindFileAction(), nullptr) << "the dialog ends with its session";
  }
  void PutOldCopies() {
    for (const char* f : {"A.TXT", "B.TXT", "C.TXT"}) WriteFileText(dst.File(f), std::string("old ") + f);
  }
  Dir src{'C'};
  Dir dst{'C'};
};

}  // namespace

TEST_F(Session, TheLibraryIsBoundByTheNamesOfTheStringTable) {
  FopLibrary library;
  ASSERT_NE(library.Module, nullptr);
  // Each bound pointer is compared with the address the module exports under that name, so two
  // entries bound the wrong way round fail with their names.
  const std::pair<const char*, const void*> entries[] = {
      {"FOPOpenFileLib", reinterpret_cast<const void*>(library.OpenFileLib)},
      {"FOPCloseFileLib", reinterpret_cast<const void*>(library.CloseFileLib)},
      {"FOPSetFlags", reinterpret_cast<const void*>(library.SetFlags)},
      {"FOPCopyFiles", reinterpret_cast<const void*>(library.CopyFiles)},
      {"FOPMoveFiles", reinterpret_cast<const void*>(library.MoveFiles)},
      {"FOPDeleteFiles", reinterpret_cast<const void*>(library.DeleteFiles)},
      {"FOPCreateDir", reinterpret_cast<const void*>(library.CreateDir)},
      {"FOPRemoveDir", reinterpret_cast<const void*>(library.RemoveDir)},
      {"FOPDoCD", reinterpret_cast<const void*>(library.DoCD)},
      {"FOPDoDir", reinterpret_cast<const void*>(library.DoDir)},
      {"FOPGetCWD", reinterpret_cast<const void*>(library.GetCWD)},
      {"FOPGetLastError", reinterpret_cast<const void*>(library.GetLastError)},
      {"FOPResetLastError", reinterpret_cast<const void*>(library.ResetLastError)},
      {"FOPGetUserData", reinterpret_cast<const void*>(library.GetUserData)},
  };
  for (const auto& e : entries)
    EXPECT_EQ(e.second, reinterpret_cast<const void*>(GetProcAddress(library.Module, e.first))) << e.first;
}

TEST_F(Session, AMissingLibraryIsToldOnceAndNothingIsDone) {
  struct Case {
    const char* what;
    const char* library;
    UINT text;
  } cases[] = {
      {"no file operations library", "no-such-dirops.dll", IDL_NO_FILEOPS_LIBRARY},
      {"a library without its entries", "QLFM32E.DLL", IDL_FILEOPS_ENTRY_MISSING},
  };
  SetMessageBoxAnswerer(RecordBox);
  for (const Case& c : cases) {
    g_boxes.clear();
    // Has to come before the session is made, because that is when the library is bound and the
    // box appears. The three operations that follow answer -1 without a further box.
    SetFileOperationsLibraryName(c.library);
    {
      FileOperationSession session(63, 0);
      EXPECT_EQ(session.CopyOrMove(src.File("A.TXT").c_str(), dst.path.c_str(), 0), -1) << c.what;
      EXPECT_EQ(session.Move(src.File("B.TXT").c_str(), dst.path.c_str()), -1) << c.what;
      EXPECT_EQ(session.Delete(src.File("C.TXT").c_str()), -1) << c.what;
    }
    // Fatal when it fails, because the next line reads the first element.
    ASSERT_EQ(g_boxes.size(), 1u) << c.what << ": one box, when the session is made";
    EXPECT_EQ(g_boxes[0], LoadLanguageText(c.text)) << c.what;
    // Looks at both ends: nothing has arrived in the target, and the files to be moved and deleted
    // are still in the source.
    EXPECT_FALSE(Exists(dst.File("A.TXT")) || Exists(dst.File("B.TXT"))) << c.what;
    EXPECT_TRUE(Exists(src.File("B.TXT")) && Exists(src.File("C.TXT"))) << c.what;
  }
}

TEST_F(Session, WithFlagSixtyFourOnlyAQuestionShowsTheDialog) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool conflict;
    bool dialog;
  } cases[] = {
      {"progress shown without flag 64", 63, false, true},
      {"no progress with flag 64", 63 | FileNoProgress, false, false},
      {"a question with flag 64 still shows it", 63 | FileNoProgress, true, true},
  };
  for (const Case& c : cases) {
    // The case before has left its copy here, which would count as a conflict in a case that
    // expects none.
    DeleteFileA(dst.File("A.TXT").c_str());
    if (c.conflict) WriteFileText(dst.File("A.TXT"), "old");
    // Made before the session, so it is already watching when the copy asks, and destroyed after
    // it, as locals go in reverse order. In the cases without a conflict it finds nothing to click
    // and its count stays 0.
    Clicker clicker({IDC_FILE_ACTION_YES});
    FileOperationSession session(c.flags, 0);
    EXPECT_EQ(session.CopyOrMove(src.File("A.TXT").c_str(), dst.path.c_str(), 0), 1) << c.what;
    EXPECT_EQ(session.Dialog != nullptr, c.dialog) << c.what;
    EXPECT_EQ(clicker.questions(), c.conflict ? 1 : 0) << c.what;
    EXPECT_EQ(ReadFileText(dst.File("A.TXT")), "new A.TXT") << c.what;
  }
}

TEST_F(Session, TheButtonsGiveTheirAnswers) {
  struct Case {
    const char* what;
    int button;
    FOP_ANSWER answer;
    bool cancelled;
  } cases[] = {
      {"Yes", IDC_FILE_ACTION_YES, FOPA_YES, false},
      {"No", IDC_FILE_ACTION_NO, FOPA_NO, false},
      {"Yes to all", IDC_FILE_ACTION_YES_TO_ALL, FOPA_YESTOALL, false},
      {"Cancel", IDCANCEL, FOPA_CANCEL, true},
      {"the close box is Cancel", 0, FOPA_CANCEL, true},
  };
  for (const Case& c : cases) {
    FileOperationSession session(63, 0);
    // The notice is built by hand, so the callback's answer can be checked without a library
    // running. The callback finds its session through the address in userData.
    FOP_NOTIFY notice = {};
    notice.code = FOPC_OVERWRITE;
    notice.userData = static_cast<FOP_USERDATA>(reinterpret_cast<uintptr_t>(&session));
    lstrcpyA(notice.text, "Unknow status");
    lstrcpyA(notice.src, "C:\\from\\A.TXT");
    lstrcpyA(notice.dst, "C:\\to\\A.TXT");
    Clicker clicker({c.button});
    EXPECT_EQ(MyFOPConfirmProc(nullptr, &notice), c.answer) << c.what;
    EXPECT_EQ(session.Cancelled != 0, c.cancelled) << c.what;
    EXPECT_EQ(clicker.firstFrom, "C:\\from\\A.TXT") << c.what;
    EXPECT_EQ(clicker.firstTo, "C:\\to\\A.TXT") << c.what;
    // The answer takes away the question's buttons but not the dialog, which stays for the
    // progress. Cancel remains so that the operation can still be stopped between questions.
    HWND dialog = FindFileAction();
    EXPECT_TRUE(ButtonShown(dialog, IDCANCEL)) << c.what << ": Cancel stays";
    EXPECT_FALSE(ButtonShown(dialog, IDC_FILE_ACTION_YES) || ButtonShown(dialog, IDC_FILE_ACTION_NO_TO_ALL))
        << c.what;
    if (c.cancelled) {
      // The two callbacks report a stop in opposite ways: the notify procedure answers 0 and the
      // abort procedure answers 1.
      EXPECT_EQ(MyFOPNotifyProc(nullptr, &notice), 0) << c.what << ": a cancelled session stops the library";
      EXPECT_EQ(MyFOPAbortProc(nullptr, notice.userData), 1) << c.what;
    }
  }
}

TEST_F(Session, ACopyAsksPerFileUntilYesToAllOrCancel) {
  struct Case {
    const char* what;
    std::vector<int> buttons;
    int result;
    int questions;
    std::vector<const char*> contents;  // A, B, C at the target afterwards
    int laterResult;                    // a second copy in the same session
  } cases[] = {
      {"Yes to all asks once", {IDC_FILE_ACTION_YES_TO_ALL}, 1, 1, {"new A.TXT", "new B.TXT", "new C.TXT"}, 1},
      {"No, Yes, No", {IDC_FILE_ACTION_NO, IDC_FILE_ACTION_YES, IDC_FILE_ACTION_NO}, 1, 3,
       {"old A.TXT", "new B.TXT", "old C.TXT"}, 1},
      {"Cancel at the second file", {IDC_FILE_ACTION_YES, IDCANCEL}, 0, 2, {"new A.TXT", "old B.TXT", "old C.TXT"},
       0},
  };
  for (const Case& c : cases) {
    // Each case changes the target, so the old copies are put back before the next one.
    PutOldCopies();
    Clicker clicker(c.buttons);
    FileOperationSession session(63, 0);
    // The buttons are given by position, so this relies on the files coming in the order A, B, C.
    // With No, Yes, No the target keeps the old A and C and gets the new B, and the result is
    // still 1, because No skips one file and does not fail the copy.
    EXPECT_EQ(session.CopyOrMove(src.File("*.TXT").c_str(), dst.path.c_str(), 0), c.result) << c.what;
    EXPECT_EQ(clicker.questions(), c.questions) << c.what;
    EXPECT_EQ(clicker.firstFrom, dst.File("A.TXT")) << c.what << ": the file in question";
    EXPECT_EQ(clicker.firstTo, src.File("A.TXT")) << c.what << ": the file that would replace it";
    EXPECT_EQ(ReadFileText(dst.File("A.TXT")), c.contents[0]) << c.what;
    EXPECT_EQ(ReadFileText(dst.File("B.TXT")), c.contents[1]) << c.what;
    EXPECT_EQ(ReadFileText(dst.File("C.TXT")), c.contents[2]) << c.what;
    // D.TXT does not exist in the target, so this second copy has nothing to ask. It shows whether
    // the session remembers a Cancel: after one it answers 0 and D.TXT does not arrive.
    DeleteFileA(dst.File("D.TXT").c_str());
    WriteFileText(src.File("D.TXT"), "d");
    EXPECT_EQ(session.CopyOrMove(src.File("D.TXT").c_str(), dst.path.c_str(), 0), c.laterResult) << c.what;
    EXPECT_EQ(Exists(dst.File("D.TXT")), c.laterResult == 1) << c.what << ": a cancelled session copies nothing";
    // Removed so that the pattern *.TXT of the next case again matches just the three files.
    DeleteFileA(src.File("D.TXT").c_str());
  }
}

TEST_F(Session, AProtectedFileIsAskedAboutWithItsInformation) {
  const std::string file = src.File("A.TXT");
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
  char info[MAX_PATH];
  // Formed after the attribute is set, so the expected text describes the file in the same state
  // as the question does.
  FormatFileInfoLine(file.c_str(), info, sizeof info);
  Clicker clicker({IDC_FILE_ACTION_NO});
  {
    FileOperationSession session(63, 0);
    session.Delete(file.c_str());
  }
  EXPECT_EQ(clicker.questions(), 1);
  EXPECT_EQ(clicker.firstAction, "Delete file with protected attributes:");
  EXPECT_EQ(clicker.firstFrom, file + " " + info);
  EXPECT_TRUE(Exists(file)) << "No keeps the file";
  // DeleteFileA refuses a read-only file, so the attribute is taken off again before the test
  // ends.
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The handler called as the kit calls it, with the session as the
// request's owner. No copy of the program hands the kit an owner yet: the
// archive copies run inside dirops32, whose requests carry none, so there
// the kit goes on without asking.
TEST_F(Session, TheArchiverKitsProgressAndQuestionsGoThroughTheSession) {
  // The handler is shared by the whole process, so the test unsets it at the end. It finds its
  // session through the request's OwnerObject.
  SetArchiveProgressHandler(FileOperationSession::ArchiveCallback);
  WriteFileText(dst.File("README.TXT"), "there");
  char name[MAX_PATH];
  struct Case {
    const char* what;
    uint32_t flags;
    int button;     // -1: no question expected
    int result;
    // An empty name and a null one mean different things: the empty name skips one member, the
    // null stops the extraction.
    const char* nameAfter;  // "<null>" when the kit is told to stop
    uint32_t flagsAfter;
  } cases[] = {
      {"without bit 4 nothing is asked", 63 & ~4u, -1, 0, "README.TXT", 63 & ~4u},
      {"Yes overwrites", 63, IDC_FILE_ACTION_YES, 0, "README.TXT", 63},
      {"No skips this member only", 63, IDC_FILE_ACTION_NO, 0, "", 63},
      {"Yes to all stops the questions, nothing else", 63, IDC_FILE_ACTION_YES_TO_ALL, 0, "README.TXT", 63 & ~4u},
      {"Cancel stops the extraction", 63, IDCANCEL, 2, "<null>", 63},
  };
  for (const Case& c : cases) {
    FileOperationSession session(c.flags, 0);
    ArchiveRequest request;
    InitArchiveRequest(&request);
    request.OwnerObject = &session;
    request.Directory = dst.path.c_str();
    // Filled again for each case, and a writable buffer rather than a literal, because a No is
    // told to the kit by emptying the name.
    lstrcpyA(name, "README.TXT");
    request.CurrentFile = name;
    // Where no question is expected the clicker holds Cancel, so an unexpected question ends at
    // once and shows up in the count instead of blocking the test.
    Clicker clicker({c.button < 0 ? IDCANCEL : c.button});
    // A result of 0 lets the kit go on, 2 stops it. Only Cancel gives 2 here; a No still answers
    // 0.
    EXPECT_EQ(ArchiveProgress(2, &request), c.result) << c.what;
    EXPECT_EQ(clicker.questions(), c.button < 0 ? 0 : 1) << c.what;
    if (c.button >= 0) {
      EXPECT_EQ(clicker.firstAction, "Overwrite File:") << c.what;
    }
    EXPECT_EQ(request.CurrentFile ? std::string(request.CurrentFile) : "<null>", c.nameAfter) << c.what;
    // "Yes to all" is remembered by clearing bit 4 in the session's own flags: 63 becomes 59, the
    // value with which the first case asks nothing.
    EXPECT_EQ(session.Flags, c.flagsAfter) << c.what;
    if (c.result == 0) {
      request.CurrentFile = name;
      request.Percent = 40;
      EXPECT_EQ(ArchiveProgress(3, &request), 0) << c.what;
      EXPECT_EQ(Line(FindFileAction(), IDC_FILE_ACTION_TO), "README.TXT (40%)") << c.what;
      EXPECT_EQ(ArchiveProgress(4, &request), 0) << c.what;
    } else {
      EXPECT_EQ(ArchiveProgress(3, &request), 2) << c.what << ": a cancelled session stops the kit";
      EXPECT_EQ(ArchiveProgress(4, &request), 2) << c.what;
    }
  }
  SetArchiveProgressHandler(nullptr);
}

// The overwrite question is about the file the member would replace: a
// member of the archive in an append, the file in the target of an
// extraction; never a file of that name in the current directory.
TEST_F(Session, TheOverwriteQuestionLooksAtWhatTheMemberWouldReplace) {
  SetArchiveProgressHandler(FileOperationSession::ArchiveCallback);
  WriteFileText(src.File("README.TXT"), "new");
  WriteFileText(dst.File("README.TXT"), "there");
  WriteFileText(src.File("OTHER.TXT"), "other");
  // WITH.ZIP has a member README.TXT and WITHOUT.ZIP has OTHER.TXT alone, so whether an append
  // asks depends on the archive it goes into.
  const std::string with = dst.File("WITH.ZIP"), without = dst.File("WITHOUT.ZIP");
  ASSERT_EQ(AppendToArchive(nullptr, src.File("README.TXT").c_str(), with.c_str()), 1);
  ASSERT_EQ(AppendToArchive(nullptr, src.File("OTHER.TXT").c_str(), without.c_str()), 1);
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  // The current directory belongs to the whole process and is put back at the end. With README.TXT
  // in it, a handler that looked for the bare name here would also ask in the two rows that expect
  // no question.
  SetCurrentDirectoryA(dst.path.c_str());  // where the bare name is a file
  const uint32_t append = kArchiveOptDefault | kArchiveOptOneFile;
  const std::string intoFile = dst.File("README.TXT"), otherFile = dst.File("NEW.TXT");
  const struct {
    const char* what;
    uint32_t options;
    const char* archive;
    // In an append this is where the member comes from and does not decide the question. In an
    // extraction it is the target, either a directory that receives the member or the full name of
    // the file to write.
    const char* directory;
    bool asked;
  } rows[] = {
      {"an append onto a member of that name", append, with.c_str(), src.path.c_str(), true},
      {"a whole directory onto a member of that name", kArchiveOptOneFile | kArchiveOptWholeDir, with.c_str(),
       src.path.c_str(), true},
      {"an append into an archive without it", append, without.c_str(), src.path.c_str(), false},
      {"an extraction into a directory holding the file", kArchiveOptDefault, with.c_str(), dst.path.c_str(), true},
      {"an extraction onto an existing file", kArchiveOptDefault, with.c_str(), intoFile.c_str(), true},
      {"an extraction to a new file", kArchiveOptDefault, with.c_str(), otherFile.c_str(), false},
  };
  for (const auto& row : rows) {
    FileOperationSession session(63, 0);
    ArchiveRequest request;
    InitArchiveRequest(&request);
    request.OwnerObject = &session;
    request.Options = row.options;
    request.Archive = row.archive;
    request.Directory = row.directory;
    char name[MAX_PATH] = "README.TXT";
    request.CurrentFile = name;
    Clicker clicker({IDC_FILE_ACTION_NO});
    EXPECT_EQ(ArchiveProgress(2, &request), 0) << row.what;
    EXPECT_EQ(clicker.questions(), row.asked ? 1 : 0) << row.what;
    // The handler empties this very buffer for a No, so the array itself is looked at, not the
    // request's pointer.
    EXPECT_EQ(std::string(name), row.asked ? "" : "README.TXT") << row.what << ": No skips the member";
  }
  SetCurrentDirectoryA(saved);
  SetArchiveProgressHandler(nullptr);
}

namespace {
// The processor time the calling thread has used so far, in milliseconds.
double ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    // A FILETIME counts units of 100 nanoseconds in two 32-bit halves. Joined and divided by
    // 10,000 they give milliseconds: 15,000,000 units are 1500 ms.
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}
}  // namespace

// While the user thinks about a question the program sleeps: the wait for
// the answer takes messages as they come and uses no processor meanwhile.
TEST_F(Session, AQuestionWaitsForItsAnswerWithoutUsingTheProcessor) {
  FileOperationSession session(63, 0);
  std::atomic<bool> shown{false};
  // The answer comes from another thread, because the test thread is the one that waits in
  // AskFileAction. The times are taken per thread, so the polling done here does not count as
  // processor time of the wait.
  std::thread user([&shown] {
    HWND dialog = nullptr;
    // Looks for up to 500 * 20 ms = 10 seconds. The assignment inside the condition keeps the
    // window that was found for the message below.
    for (int i = 0; i < 500 && !ButtonShown(dialog = FindFileAction(), IDC_FILE_ACTION_YES); ++i) Sleep(20);
    shown = true;
    Sleep(1500);  // the user reads the question
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILE_ACTION_YES, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FILE_ACTION_YES)));
  });
  const DWORD start = GetTickCount();
  const double cpuBefore = ThreadCpuMs();
  const int answer = session.AskFileAction("Overwrite File:", "", "C:\\X.TXT", 1);
  const double cpu = ThreadCpuMs() - cpuBefore;
  const DWORD wall = GetTickCount() - start;
  // Joined before the flag is checked, and a std::thread that is destroyed without a join would
  // end the program.
  user.join();
  EXPECT_TRUE(shown);
  EXPECT_EQ(answer, IDYES);
  EXPECT_FALSE(session.Cancelled);
  EXPECT_GE(wall, 1500u);
  // A wait that kept polling without a pause would use nearly the whole time. For a wait of 1600
  // ms the limit is 400 ms.
  EXPECT_LT(cpu, wall / 4.0) << "the wait used " << cpu << " ms of processor time in " << wall << " ms";
}

TEST_F(Session, AQuestionsWaitEndsAsCancelWhenTheProgramOrTheDialogEnds) {
  struct Case {
    const char* what;
    // Lambdas that capture nothing convert to this plain function pointer. Each one kills its own
    // timer first, so it acts once.
    TIMERPROC action;
  } cases[] = {
      {"the program shuts down", [](HWND, UINT, UINT_PTR id, DWORD) {
         KillTimer(nullptr, id);
         PostQuitMessage(0);
       }},
      {"the dialog is destroyed", [](HWND, UINT, UINT_PTR id, DWORD) {
         KillTimer(nullptr, id);
         DestroyWindow(FindFileAction());
       }},
  };
  for (const Case& c : cases) {
    FileOperationSession session(63, 0);
    // Without a window the given id is ignored and the system picks one, which the callback
    // receives. The callback runs when this thread dispatches messages, so it can come only while
    // the question's wait does so.
    SetTimer(nullptr, 0, 300, c.action);
    EXPECT_EQ(session.AskFileAction("Overwrite File:", "", "C:\\X.TXT", 1), IDCANCEL) << c.what;
    EXPECT_TRUE(session.Cancelled) << c.what;
    MSG quit;
    // Takes out a WM_QUIT that may still be in the queue, which would otherwise end the message
    // loop of the next case or test.
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
}

// The progress lines show what the last notice said, whether a line changed
// or stayed, also after another text was put in by hand; a missing part
// leaves its line alone. A line longer than the kept text is set too.
TEST_F(Session, TheProgressLinesShowTheLastNotice) {
  FileOperationSession session(63, 0);
  // 3 + 1500 = 1503 characters, which the 2048-byte buffer below holds in full.
  const std::string longPath = "C:\\" + std::string(1500, 'p');
  // The steps build on each other in one session, so their order matters. The fourth passes null
  // for the middle line and still shows C:\A\2.TXT from the third; the fifth passes an empty text,
  // which does clear it.
  const struct {
    const char *action, *from, *to;
    const char *shownAction, *shownFrom, *shownTo;
  } steps[] = {
      {"Copy File", "C:\\A\\1.TXT", "C:\\B", "Copy File", "C:\\A\\1.TXT", "C:\\B"},
      {"Copy File", "C:\\A\\2.TXT", "C:\\B", "Copy File", "C:\\A\\2.TXT", "C:\\B"},
      {"Copy File", "C:\\A\\2.TXT", "C:\\B", "Copy File", "C:\\A\\2.TXT", "C:\\B"},
      {"Move File", nullptr, "C:\\C", "Move File", "C:\\A\\2.TXT", "C:\\C"},
      {nullptr, "", nullptr, "Move File", "", "C:\\C"},
      {"Copy File", longPath.c_str(), "C:\\B", "Copy File", longPath.c_str(), "C:\\B"},
      {"Copy File", longPath.c_str(), "C:\\B", "Copy File", longPath.c_str(), "C:\\B"},
  };
  int i = 0;
  for (const auto& step : steps) {
    session.ShowProgress(step.action, step.from, step.to);
    HWND dialog = FindFileAction();
    ASSERT_TRUE(dialog);
    char shown[2048] = "";
    GetDlgItemTextA(dialog, IDC_FILE_ACTION_LINE, shown, sizeof shown);
    EXPECT_STREQ(shown, step.shownAction) << i;
    GetDlgItemTextA(dialog, IDC_FILE_ACTION_FROM, shown, sizeof shown);
    EXPECT_STREQ(shown, step.shownFrom) << i;
    GetDlgItemTextA(dialog, IDC_FILE_ACTION_TO, shown, sizeof shown);
    EXPECT_STREQ(shown, step.shownTo) << i;
    ++i;
  }
  HWND dialog = FindFileAction();
  // The new notice has the same last line as the one before, C:\B. A session that compared it just
  // with the text it set last would leave "elsewhere" standing.
  SetDlgItemTextA(dialog, IDC_FILE_ACTION_TO, "elsewhere");
  session.ShowProgress("Copy File", "C:\\A\\3.TXT", "C:\\B");
  EXPECT_EQ(Line(dialog, IDC_FILE_ACTION_TO), "C:\\B") << "a line changed meanwhile is set again";
}

TEST_F(Session, WithoutTheDialogLibraryNothingIsShownAndQuestionsCancel) {
  const Char saved = Config.DLLExtension;
  Config.DLLExtension = "X";  // QLFM32X.DLL does not exist
  {
    FileOperationSession session(63, 0);
    // The target has no A.TXT yet, so the copy has nothing to ask and can succeed without a
    // dialog.
    EXPECT_EQ(session.CopyOrMove(src.File("A.TXT").c_str(), dst.path.c_str(), 0), 1) << "copies run unseen";
    EXPECT_EQ(FindFileAction(), nullptr);
  }
  {
    FileOperationSession session(63, 0);
    // The time is measured because a question without a window could otherwise wait for a click
    // that cannot come.
    const DWORD start = GetTickCount();
    session.ShowProgress("Copy File", "a", "b");
    EXPECT_EQ(session.AskFileAction("Overwrite File:", "", "C:\\X.TXT", 1), IDCANCEL);
    EXPECT_LT(GetTickCount() - start, 1000u) << "no wait for a dialog that cannot come";
    EXPECT_EQ(FindFileAction(), nullptr);
    EXPECT_TRUE(session.Cancelled) << "every question counts as Cancel";
  }
  // The configuration is global, so the extension is put back for the tests that follow.
  Config.DLLExtension = saved;
  EXPECT_TRUE(Exists(dst.File("A.TXT")));
}

// The library boundary: binding by name, argument checks with their recorded
// last errors, the handle's life, the status texts and the callback answers.
#include <cstring>
#include "fileops/FopInternal.h"
#include "tests/fileops/FopTestSupport.h"

using namespace fopt;

TEST(FopInterface, TheFourteenEntriesBindByNameAndTheOtherThreeExist) {
  Dirops& lib = Lib();
  // This check is fatal because nothing said about bound entries below would mean anything without
  // the module.
  ASSERT_NE(lib.module, nullptr) << "dirops32.dll missing beside the test";
  EXPECT_EQ(lib.bound, 14);
  // The index pins the order of the name table: a name inserted ahead of FOPDoDir would move it
  // from place 9 to place 10 and fail here.
  EXPECT_STREQ(kFopEntryNames[9], "FOPDoDir");
  EXPECT_NE(lib.ExecCmdLine, nullptr);
  EXPECT_NE(lib.DoLS, nullptr);
  EXPECT_NE(lib.PlainResetLastError, nullptr);
}

TEST(FopInterface, OpenCopiesTheRecordAndTheRecordMayGoAtOnce) {
  Recorder rec;
  TempTree tree;
  FOP_OPENPARAMS* p = new FOP_OPENPARAMS{};
  p->userData = 0x1122334455667788ull;  // a full 64-bit value comes back whole
  p->flags = Flags(1, 1, 0);
  lstrcpyA(p->startDir, tree.Root().c_str());
  FOP_HANDLE h = Lib().OpenFileLib(p);
  // Filling the record with 0xEE before freeing it makes sure that a library still reading through
  // the old pointer would meet garbage instead of values that happen to survive in freed memory.
  // The user data and the start directory checked below must therefore come from the library's own
  // copy.
  std::memset(p, 0xEE, sizeof *p);
  delete p;
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Lib().GetUserData(h), 0x1122334455667788ull);
  // The buffer starts as "x" so that a call which reports success without writing anything cannot
  // match the root path.
  char cwd[MAX_PATH] = "x";
  EXPECT_EQ(Lib().GetCWD(h, 12345, cwd), 1);
  EXPECT_EQ(tree.Root(), cwd);
  EXPECT_EQ(Lib().CloseFileLib(h), 1);
}

// Entries do not share one answer to a null handle, so each is pinned on its own: closing succeeds
// with 1, the getters and SetFlags give 0, and the calls that work on directories or commands give
// an error status. A caller cannot test them all in the same way.
TEST(FopInterface, NullHandlesAndNullRecords) {
  EXPECT_EQ(Lib().CloseFileLib(nullptr), 1);
  EXPECT_EQ(Lib().GetUserData(nullptr), 0u);
  EXPECT_EQ(Lib().OpenFileLib(nullptr), nullptr);
  FOP_FLAGS f = Flags(1, 1, 1);
  EXPECT_EQ(Lib().SetFlags(nullptr, &f), 0);
  FOP_NOTIFY n{};
  EXPECT_EQ(Lib().GetLastError(nullptr, &n), 0);
  Lib().ResetLastError(nullptr);  // ignored
  char buf[MAX_PATH];
  EXPECT_EQ(Lib().GetCWD(nullptr, 0, buf), FOPE_HANDLE);
  EXPECT_EQ(Lib().DoDir(nullptr, "*.*"), FOPE_HANDLE);
  EXPECT_EQ(Lib().ExecCmdLine(nullptr, "ls"), -1);

  Recorder rec;
  TempTree tree;
  // With a live handle, the two zeros that follow can only come from the null record.
  Handle h(rec, Flags(7, 7, 0), tree.Root());
  EXPECT_EQ(Lib().GetLastError(h, nullptr), 0);
  EXPECT_EQ(Lib().SetFlags(h, nullptr), 0);
}

// Each row: an export called with a missing argument, its result and the
// last error it leaves (0: none can be recorded).
struct ArgRow {
  const char* what;
  // The runner passes in a live handle, but the null-handle rows ignore it and pass nullptr
  // themselves. That live handle is still examined afterwards, which shows that the failed call
  // left no trace on it.
  std::function<FOP_STATUS(FOP_HANDLE)> call;
  FOP_STATUS result;
  FOP_STATUS recorded;
  // Stays null in the rows whose recorded code is 0, where it is never compared.
  const char* text;
};

TEST(FopInterface, ArgumentChecksReturnAndRecordTheirCodes) {
  TempTree tree;
  Dirops& L = Lib();
  // A null and an empty string count as the same mistake. The code tells which argument was at
  // fault: CopyFiles(h, "", "b") returns -2 and records -2 with "Invalide Arg 1", while
  // CopyFiles(h, "a", "") gives -3 and "Invalide Arg 2". For GetCWD the missing buffer, though
  // last in the call, is reported as argument 1.
  const ArgRow rows[] = {
      {"copy, null handle", [&](FOP_HANDLE) { return L.CopyFiles(nullptr, "a", "b"); }, -1, 0, nullptr},
      {"copy, empty sources", [&](FOP_HANDLE h) { return L.CopyFiles(h, "", "b"); }, -2, -2, "Invalide Arg 1"},
      {"copy, null sources", [&](FOP_HANDLE h) { return L.CopyFiles(h, nullptr, "b"); }, -2, -2, "Invalide Arg 1"},
      {"copy, null targets", [&](FOP_HANDLE h) { return L.CopyFiles(h, "a", nullptr); }, -3, -3, "Invalide Arg 2"},
      {"copy, empty targets", [&](FOP_HANDLE h) { return L.CopyFiles(h, "a", ""); }, -3, -3, "Invalide Arg 2"},
      {"move, null handle", [&](FOP_HANDLE) { return L.MoveFiles(nullptr, "a", "b"); }, -1, 0, nullptr},
      {"move, empty sources", [&](FOP_HANDLE h) { return L.MoveFiles(h, "", "b"); }, -2, -2, "Invalide Arg 1"},
      {"move, empty targets", [&](FOP_HANDLE h) { return L.MoveFiles(h, "a", ""); }, -3, -3, "Invalide Arg 2"},
      {"delete, null handle", [&](FOP_HANDLE) { return L.DeleteFiles(nullptr, "a"); }, -1, 0, nullptr},
      {"delete, null list", [&](FOP_HANDLE h) { return L.DeleteFiles(h, nullptr); }, -2, -2, "Invalide Arg 1"},
      {"mkdir, empty", [&](FOP_HANDLE h) { return L.CreateDir(h, ""); }, -2, -2, "Invalide Arg 1"},
      {"mkdir, null handle", [&](FOP_HANDLE) { return L.CreateDir(nullptr, "x"); }, -1, 0, nullptr},
      {"rmdir, null", [&](FOP_HANDLE h) { return L.RemoveDir(h, nullptr); }, -2, -2, "Invalide Arg 1"},
      {"cd, empty", [&](FOP_HANDLE h) { return L.DoCD(h, ""); }, -2, -2, "Invalide Arg 1"},
      {"cd, null handle", [&](FOP_HANDLE) { return L.DoCD(nullptr, "x"); }, -1, 0, nullptr},
      {"cwd, null buffer", [&](FOP_HANDLE h) { return L.GetCWD(h, 0, nullptr); }, -2, -2, "Invalide Arg 1"},
  };
  for (const ArgRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Recorder and handle are new for each row, so a last error found below cannot be left over
    // from the row before. The recorder is declared first and so outlives the handle that was
    // given it.
    Recorder rec;
    Handle h(rec, Flags(1, 1, 0), tree.Root());
    EXPECT_EQ(row.call(h), row.result);
    FOP_NOTIFY n = h.LastError();
    if (row.recorded) {
      EXPECT_EQ(n.code, row.recorded);
      EXPECT_STREQ(n.text, row.text);
      // An argument error concerns no file, so both paths of the record stay empty.
      EXPECT_STREQ(n.src, "");
      EXPECT_STREQ(n.dst, "");
    } else {
      // FOPE_UNKNOWN together with "No error" is how a handle with nothing recorded reads.
      EXPECT_EQ(n.code, FOPE_UNKNOWN);
      EXPECT_STREQ(n.text, "No error");
    }
    // Arguments are checked before any work is announced, so a refused call must not reach the
    // notify callback.
    EXPECT_TRUE(rec.notices.empty());
  }
}

TEST(FopInterface, LastErrorRecordLivesUntilReset) {
  TempTree tree;
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  FOP_NOTIFY n;
  // The 0x5A filling would show up in any field that GetLastError leaves unwritten, even when
  // there is no error to report.
  std::memset(&n, 0x5A, sizeof n);
  ASSERT_EQ(Lib().GetLastError(h, &n), 1);
  EXPECT_EQ(n.code, FOPE_UNKNOWN);
  EXPECT_EQ(n.userData, 0u);
  EXPECT_STREQ(n.text, "No error");
  EXPECT_STREQ(n.src, "");
  EXPECT_STREQ(n.dst, "");

  EXPECT_EQ(Lib().DeleteFiles(h, "NOPE.TXT"), FOPE_NOFILES);
  n = h.LastError();
  EXPECT_EQ(n.code, FOPE_NOFILES);
  EXPECT_STREQ(n.text, "No files found");
  // The call was given a bare name, but the record holds the full path, resolved against the
  // handle's directory.
  EXPECT_EQ(tree.Path("NOPE.TXT"), n.src);
  EXPECT_EQ(n.userData, 0u);

  // A later success leaves the record alone.
  tree.Write("A.TXT", "a");
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT", "B.TXT"), FOP_OK);
  EXPECT_EQ(h.LastError().code, FOPE_NOFILES);
  Lib().ResetLastError(h);
  EXPECT_STREQ(h.LastError().text, "No error");

  // The same failure is provoked again so that the second reset entry has something to clear. Both
  // entries must bring the handle back to its fresh state.
  EXPECT_EQ(Lib().DeleteFiles(h, "NOPE.TXT"), FOPE_NOFILES);
  Lib().PlainResetLastError(h);
  EXPECT_EQ(h.LastError().code, FOPE_UNKNOWN);
}

TEST(FopInterface, SetFlagsCopiesEightBytes) {
  TempTree tree;
  tree.Write("A.TXT", "new");
  tree.Write("B.TXT", "old");
  Recorder rec;
  Handle h(rec, Flags(1, 0, 0), tree.Root());  // skip existing targets
  // A skipped file still counts as success, so the result cannot tell a skip from a copy; only the
  // content of B.TXT can.
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT", "B.TXT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("B.TXT")), "old");
  // Only the second flag changes, from 0 to 1, and the same copy on the same open handle now
  // replaces the target. New flags therefore take effect from the next operation on.
  FOP_FLAGS f = Flags(1, 1, 0);
  EXPECT_EQ(Lib().SetFlags(h, &f), 1);
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT", "B.TXT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("B.TXT")), "new");
}

TEST(FopInterface, StatusTexts) {
  const struct {
    FOP_STATUS code;
    const char* text;
  } rows[] = {
      {2, "Action canceled by user"}, {3, "Copy File"}, {4, "Move File"}, {5, "Delete File"},
      {6, "Copy Dir"}, {7, "Move Dir"}, {8, "Del Dir"}, {9, "Create Dir"}, {10, ""},
      {100, "Delete file with protected attributes"}, {101, "Unknow status"}, {-1, "Invalide FileOp Handle"},
      {-2, "Invalide Arg 1"}, {-3, "Invalide Arg 2"}, {-4, "not implemented"},
      {-10, "Source and file is identical"}, {-11, "Source not found"}, {-12, "Source exist"},
      {-13, "Source cannot be read"}, {-14, "Target cannot be written"}, {-15, "Cannot delete file"},
      {-16, "Cannot delete directory"}, {-17, "Cannot create directory"}, {-18, "Directory already exist"},
      {-99, "No files found"}, {-100, "Directory does not exist"}, {-101, "out of memory"},
      {-1000, "Unknown error"}, {11, "Unknow status"}, {1, "Unknow status"}, {0, "Unknow status"},
  };
  // Texts are compared letter for letter, spelling included, because callers see them as they are.
  // Codes with no text of their own, such as 0, 1 and 11, all give "Unknow status", while 10 gives
  // an empty string.
  for (const auto& row : rows) EXPECT_STREQ(fop::FopErrorText(row.code), row.text) << row.code;
}

TEST(FopInterface, NoticeNamesTooLongKeepTheirEnd) {
  FOP_NOTIFY n;
  // The name is 300 + 9 = 309 characters long, too long for the notice. Of the 259 characters that
  // are kept, 3 are the dots and 256 remain for the end of the name, so the file name itself
  // survives.
  std::string longName = std::string(300, 'x') + "\\FILE.TXT";
  fop::FopFillNotice(&n, 3, 7, longName.c_str(), "short");
  EXPECT_EQ(std::strlen(n.src), 259u);
  EXPECT_EQ(std::string(n.src).substr(0, 3), "...");
  // The last 9 characters start at 259 - 9 = 250 and must be the backslash and the file name.
  EXPECT_EQ(std::string(n.src).substr(259 - 9), "\\FILE.TXT");
  EXPECT_STREQ(n.dst, "short");
  EXPECT_STREQ(n.text, "Copy File");
  EXPECT_EQ(n.userData, 7u);
}

TEST(FopInterface, CallbackCodesCarryTheirTexts) {
  TempTree tree;
  tree.Write("A.TXT", "a");
  tree.Write("B.TXT", "b");
  tree.Write("C.TXT", "c");
  // The read-only attribute is what makes the later delete ask its question.
  SetFileAttributesA(tree.Path("C.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
  Recorder rec;
  rec.defaultAnswer = FOPA_YES;
  // The value 7 in the first two flags makes the library ask, about protected files and about
  // existing targets; FOPA_YES lets both operations go through.
  Handle h(rec, Flags(7, 7, 0), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT", "B.TXT"), FOP_OK);
  EXPECT_EQ(Lib().DeleteFiles(h, "C.TXT"), FOP_OK);
  EXPECT_EQ(Lib().DoDir(h, "*.TXT"), FOP_OK);
  // Fatal, because the lines below index both questions.
  ASSERT_EQ(rec.questions.size(), 2u);
  EXPECT_EQ(rec.questions[0].code, FOPC_OVERWRITE);
  // This text is the one also given to unknown codes, so a callback has to recognise the overwrite
  // question by its code.
  EXPECT_EQ(rec.questions[0].text, "Unknow status");
  EXPECT_EQ(rec.questions[0].src, tree.Path("B.TXT"));  // the target first
  EXPECT_EQ(rec.questions[0].dst, tree.Path("A.TXT"));
  EXPECT_EQ(rec.questions[1].code, FOPC_PROTECTED);
  EXPECT_EQ(rec.questions[1].text, "Delete file with protected attributes");
  std::vector<FOP_STATUS> codes;
  for (const Event& e : rec.notices) {
    const char* expected = e.code == FOPN_COPYFILE ? "Copy File" : e.code == FOPN_DELETEFILE ? "Delete File" : "";
    EXPECT_EQ(e.text, expected) << e.code;
    // Runs of the same code are folded into one entry, since a listing sends one notice for each
    // match. The comparison below thus checks the order of the three operations and not how many
    // notices each one sent.
    if (codes.empty() || codes.back() != e.code) codes.push_back(e.code);
  }
  EXPECT_EQ(codes, (std::vector<FOP_STATUS>{FOPN_COPYFILE, FOPN_DELETEFILE, FOPN_DIRENTRY}));
  EXPECT_FALSE(FileExists(tree.Path("C.TXT")));
}

// The cancelled flag: a notify answer of 0 stops the next file unless the
// abort callback, asked after it, answers 0.
TEST(FopInterface, AbortAnswerReplacesANotifyCancel) {
  for (bool withAbort : {false, true}) {
    SCOPED_TRACE(withAbort ? "with abort callback" : "without abort callback");
    TempTree tree;
    tree.Write("S\\A.TXT", "a");
    tree.Write("S\\B.TXT", "b");
    tree.MakeDir("T");
    Recorder rec;
    // The recorder gives this answer to each notice, so the first announced file already asks for
    // a cancel.
    rec.notifyAnswer = 0;
    if (withAbort) rec.abortAnswer = [](int) { return 0; };
    Handle h(rec, Flags(1, 1, 0), tree.Root());
    FOP_STATUS r = Lib().CopyFiles(h, "S\\A.TXT;S\\B.TXT", "T");
    // Without an abort callback the second file is refused before it is announced.
    EXPECT_EQ(rec.Names(FOPN_COPYFILE).size(), withAbort ? 2u : 1u);
    if (withAbort) {
      // The abort callback's 0 overrides the refusal for both files, so the whole list is copied.
      EXPECT_EQ(r, FOP_OK);
      EXPECT_EQ(ReadFileText(tree.Path("T\\B.TXT")), "b");
    } else {
      EXPECT_EQ(r, FOPN_CANCELED);
      // The cancel also holds for the file just announced: its notice went out, but no target was
      // made.
      EXPECT_FALSE(FileExists(tree.Path("T\\A.TXT")));
      EXPECT_EQ(h.LastError().code, FOPN_CANCELED);
      EXPECT_EQ(h.LastError().text, std::string("Action canceled by user"));
    }
  }
}

// A target that another program makes while the copy is announced (after
// the library looked for it) is never written over in place: a read-only
// one stays as it is, a writable one is replaced only by the whole copy.
TEST(FopInterface, ATargetThatAppearsAfterTheLookIsNotWrittenOverInPlace) {
  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only newcomer" : "writable newcomer");
    TempTree tree;
    tree.Write("S\\A.TXT", "new content");
    tree.MakeDir("T");
    const std::string target = tree.Path("T\\A.TXT");
    Recorder rec;
    // The abort callback serves as a hook into the middle of the operation: it runs when the
    // library has already looked for the target but has not yet put the copy there.
    rec.abortAnswer = [&](int) {
      // Later polls must leave the target alone, or "theirs" would be written over a finished
      // copy.
      if (!FileExists(target)) {
        WriteFileText(target, "theirs");
        if (readOnly) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
      }
      return 0;
    };
    Handle h(rec, Flags(1, 1, 0), tree.Root());
    const FOP_STATUS r = Lib().CopyFiles(h, "S\\A.TXT", "T");
    // Without a poll there would be no newcomer, and the writable case would pass without testing
    // anything.
    EXPECT_GT(rec.abortCalls, 0) << "the newcomer was never made";
    if (readOnly) {
      EXPECT_NE(r, FOP_OK);
      EXPECT_EQ(ReadFileText(target), "theirs");
      // Windows refuses to delete a read-only file, so the attribute is taken off once the content
      // has been checked.
      SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    } else {
      EXPECT_EQ(r, FOP_OK);
      EXPECT_EQ(ReadFileText(target), "new content");
    }
    EXPECT_EQ(ReadFileText(tree.Path("S\\A.TXT")), "new content");
  }
}

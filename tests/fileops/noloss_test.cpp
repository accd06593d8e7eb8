// No file is ever lost: operations that fail, are refused or are cancelled
// leave every source in place, or its content has reached its target.
#include <map>
#include "tests/fileops/FopTestSupport.h"
#include "tests/archive/ZipBuilder.h"

using namespace fopt;

namespace {

// Rows with this value skip only the comparison of the result; the check that no content is lost
// still applies to them.
constexpr FOP_STATUS kAnyResult = -123456;  // the outcome differs between systems

struct LossRow {
  const char* what;
  // Each source named in pairs must be a key here, because the runner looks up its original
  // content with at(), which throws for a missing key.
  std::map<std::string, std::string> files;  // relative path -> content
  std::vector<std::string> readOnly;
  std::string locked;  // held open without sharing during the operation
  // The first three values are for protected files, existing targets and recursion. A fourth value
  // selects the copy method, as the row titles tell: 2 for CopyFileA, 3 for the shell operation,
  // and none for the library's own routine.
  FOP_FLAGS flags;
  // Adjusts the recorder before the handle is opened; rows with nullptr keep its defaults.
  std::function<void(Recorder&)> callbacks;
  std::function<FOP_STATUS(FOP_HANDLE)> op;
  FOP_STATUS result;
  // (source, target): afterwards the source is there unchanged, or the
  // target holds what the source held.
  std::vector<std::pair<std::string, std::string>> pairs;
};

}  // namespace

TEST(FopNoLoss, FailingAndRefusedOperationsKeepEverySource) {
  Dirops& L = Lib();
  // At 3,145,728 bytes the file takes more than one block to copy, which leaves room for a cancel
  // in the middle.
  const std::string big = Pattern(3 * 1024 * 1024, 9);
  // Many rows expect FOP_OK although a file stays behind, because a skipped or refused file is not
  // an error; the result alone says nothing about loss. In the collision rows the contents differ,
  // so ONE.BAK can match only one source: with "one", "two" and "three" moved onto it, at least
  // two sources must still be in place.
  const LossRow rows[] = {
      {"skipped overwrite, move",
       {{"S\\A.TXT", "new"}, {"T\\A.TXT", "old"}}, {}, "", Flags(1, 0, 0), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T"); }, FOP_OK,
       {{"S\\A.TXT", "T\\A.TXT"}}},
      {"refused confirm, move",
       {{"S\\A.TXT", "new"}, {"T\\A.TXT", "old"}}, {}, "", Flags(1, 7, 0),
       [](Recorder& r) { r.defaultAnswer = FOPA_NO; },
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T"); }, FOP_OK,
       {{"S\\A.TXT", "T\\A.TXT"}}},
      {"no confirm callback, wildcard move",
       {{"S\\A.TXT", "a"}, {"S\\B.TXT", "b"}, {"T\\A.TXT", "old"}}, {}, "", Flags(1, 7, 0),
       [](Recorder& r) { r.withConfirm = false; },
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\*.TXT", "T"); }, FOP_OK,
       {{"S\\A.TXT", "T\\A.TXT"}, {"S\\B.TXT", "T\\B.TXT"}}},
      {"no to all, wildcard move",
       {{"S\\A.TXT", "a"}, {"S\\B.TXT", "b"}, {"T\\A.TXT", "old"}, {"T\\B.TXT", "old"}}, {}, "", Flags(1, 7, 0),
       [](Recorder& r) { r.answers = {FOPA_NOTOALL}; },
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\*.TXT", "T"); }, FOP_OK,
       {{"S\\A.TXT", "T\\A.TXT"}, {"S\\B.TXT", "T\\B.TXT"}}},
      {"cancelled confirm, move",
       {{"S\\A.TXT", "a"}, {"S\\B.TXT", "b"}, {"T\\A.TXT", "old"}, {"T\\B.TXT", "old"}}, {}, "", Flags(1, 7, 0),
       [](Recorder& r) { r.defaultAnswer = FOPA_CANCEL; },
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\*.TXT", "T"); }, FOPN_CANCELED,
       {{"S\\A.TXT", "T\\A.TXT"}, {"S\\B.TXT", "T\\B.TXT"}}},
      {"cancelled before the copy, move",
       {{"S\\A.TXT", "a"}}, {}, "", Flags(1, 1, 0),
       [](Recorder& r) { r.abortAnswer = [](int) { return 1; }; },
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T.TXT"); }, FOPN_CANCELED,
       {{"S\\A.TXT", "T.TXT"}}},
      {"cancelled during the copy, move",
       {{"S\\BIG.BIN", big}}, {}, "", Flags(1, 1, 0),
       [](Recorder& r) {
         r.abortAnswer = [](int call) {
           // The first poll waits and lets the copy start, and the next one answers 1. The cancel
           // then falls inside the copy, when part of the data has been written but the source
           // must not yet be deleted.
           if (call == 1) Sleep(1100);
           return call == 1 ? 0 : 1;
         };
       },
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\BIG.BIN", "BIG2.BIN"); }, FOPN_CANCELED,
       {{"S\\BIG.BIN", "BIG2.BIN"}}},
      {"read-only target, own routine, move",
       {{"S\\A.TXT", "a"}, {"T\\A.TXT", "old"}}, {"T\\A.TXT"}, "", Flags(1, 1, 0), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T"); }, kAnyResult,
       {{"S\\A.TXT", "T\\A.TXT"}}},
      {"read-only target, CopyFileA, move",
       {{"S\\A.TXT", "a"}, {"T\\A.TXT", "old"}}, {"T\\A.TXT"}, "", Flags(1, 1, 0, 2), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T"); }, kAnyResult,
       {{"S\\A.TXT", "T\\A.TXT"}}},
      {"read-only target, shell operation, move",
       {{"S\\A.TXT", "a"}, {"T\\A.TXT", "old"}}, {"T\\A.TXT"}, "", Flags(1, 1, 0, 3), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T"); }, kAnyResult,
       {{"S\\A.TXT", "T\\A.TXT"}}},
      {"locked target, own routine, move",
       {{"S\\A.TXT", "a"}, {"T\\A.TXT", "old"}}, {}, "T\\A.TXT", Flags(1, 1, 0), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T"); }, FOPE_WRITE,
       {{"S\\A.TXT", "T\\A.TXT"}}},
      {"locked target, CopyFileA, move",
       {{"S\\A.TXT", "a"}, {"T\\A.TXT", "old"}}, {}, "T\\A.TXT", Flags(1, 1, 0, 2), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T"); }, FOPE_UNKNOWN,
       {{"S\\A.TXT", "T\\A.TXT"}}},
      {"locked target, shell operation, move",
       {{"S\\A.TXT", "a"}, {"T\\A.TXT", "old"}}, {}, "T\\A.TXT", Flags(1, 1, 0, 3), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T"); }, kAnyResult,
       {{"S\\A.TXT", "T\\A.TXT"}}},
      {"locked source, move",
       {{"S\\A.TXT", "a"}}, {}, "S\\A.TXT", Flags(1, 1, 0), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T.TXT"); }, FOPE_READ,
       {{"S\\A.TXT", "T.TXT"}}},
      {"read-only source, protected files skipped, move",
       {{"S\\A.TXT", "a"}}, {"S\\A.TXT"}, "", Flags(0, 1, 0), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "T.TXT"); }, FOP_OK,
       {{"S\\A.TXT", "T.TXT"}}},
      {"full name collision: every match onto one file, move",
       {{"S\\1.TXT", "one"}, {"S\\2.TXT", "two"}, {"S\\3.TXT", "three"}}, {}, "", Flags(1, 1, 0),
       [](Recorder& r) { r.withConfirm = false; },
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\*.TXT", "ONE.BAK"); }, FOP_OK,
       {{"S\\1.TXT", "ONE.BAK"}, {"S\\2.TXT", "ONE.BAK"}, {"S\\3.TXT", "ONE.BAK"}}},
      {"full name collision: two list elements onto one file, move",
       {{"S\\1.TXT", "one"}, {"S\\2.TXT", "two"}}, {}, "", Flags(1, 1, 0),
       [](Recorder& r) { r.defaultAnswer = FOPA_NO; },
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\1.TXT;S\\2.TXT", "ONE.BAK"); }, FOP_OK,
       {{"S\\1.TXT", "ONE.BAK"}, {"S\\2.TXT", "ONE.BAK"}}},
      {"source and target the same file, move",
       {{"S\\A.TXT", "a"}}, {}, "", Flags(1, 1, 0), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "s\\a.txt"); }, FOPE_IDENTICAL,
       {{"S\\A.TXT", "S\\A.TXT"}}},
      {"missing target directory without recursion, move",
       {{"S\\A.TXT", "a"}}, {}, "", Flags(1, 1, 0), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "NODIR\\SUB\\A.TXT"); }, FOPE_WRITE,
       {{"S\\A.TXT", "NODIR\\SUB\\A.TXT"}}},
      {"append to an archive kind that cannot be written, move",
       {{"S\\A.TXT", "a"}}, {}, "", Flags(1, 1, 0), nullptr,
       [&](FOP_HANDLE h) { return L.MoveFiles(h, "S\\A.TXT", "NEW.LZH"); }, FOPE_UNKNOWN,
       {{"S\\A.TXT", "NEW.LZH/A.TXT"}}},
  };
  for (const LossRow& row : rows) {
    SCOPED_TRACE(row.what);
    TempTree tree;
    for (const auto& f : row.files) tree.Write(f.first, f.second);
    // The attribute is set only after all files are written, since a read-only file cannot be
    // opened for writing.
    for (const std::string& f : row.readOnly) SetFileAttributesA(tree.Path(f).c_str(), FILE_ATTRIBUTE_READONLY);
    Recorder rec;
    if (row.callbacks) row.callbacks(rec);
    Handle h(rec, row.flags, tree.Root());
    // This value also marks the rows that lock nothing, so that only a handle really opened is
    // closed below.
    HANDLE lock = INVALID_HANDLE_VALUE;
    if (!row.locked.empty())
      lock = CreateFileA(tree.Path(row.locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FOP_STATUS r = row.op(h);
    // The lock must go before the contents are read back: it was opened with share mode 0, which
    // makes every other attempt to open the file fail.
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    if (row.result != kAnyResult) {
      EXPECT_EQ(r, row.result);
    }
    for (const auto& pair : row.pairs) {
      // The expected content comes from the row and not from the disk, where the operation may
      // already have changed it.
      const std::string& original = row.files.at(pair.first);
      bool kept = ReadFileText(tree.Path(pair.first)) == original;
      bool arrived = ReadFileText(tree.Path(pair.second)) == original;
      // Either place is enough, and both at once is fine too, as when a file was copied but its
      // source could not be deleted. For the skipped overwrite, S\A.TXT still holds "new" while
      // T\A.TXT holds "old", so the row passes through the kept source.
      EXPECT_TRUE(kept || arrived) << pair.first << " is lost";
    }
  }
}

// A recursive move into an archive stores every file under its own name; a
// second file of the same name from another directory is not put over the
// first one's member.
TEST(FopNoLoss, SameNamesFromSeveralDirectoriesIntoOneArchive) {
  TempTree tree;
  tree.Write("S\\A.TXT", "top");
  tree.Write("S\\SUB\\A.TXT", "nested");
  Recorder rec;
  // With no confirm callback, nobody can agree to replace the member stored first, so the second
  // file has to stay where it is.
  rec.withConfirm = false;
  // The third flag turns on recursion, which lets S\*.TXT also find the file in S\SUB.
  Handle h(rec, Flags(1, 1, 1), tree.Root());
  EXPECT_EQ(Lib().MoveFiles(h, "S\\*.TXT", "Y.ZIP"), FOP_OK);
  int gone = 0;
  for (const char* f : {"S\\A.TXT", "S\\SUB\\A.TXT"}) {
    if (!FileExists(tree.Path(f))) ++gone;
  }
  // Exactly one source may be gone: 0 would mean that nothing was moved, and 2 that one content
  // was lost, since the archive holds a single A.TXT.
  EXPECT_EQ(gone, 1);
  Recorder rec2;
  Handle h2(rec2, Flags(1, 1, 0), tree.Root());
  // The slash after the archive name addresses a member inside it. Extracting that member shows
  // what was really stored.
  EXPECT_EQ(Lib().CopyFiles(h2, "Y.ZIP/A.TXT", "OUT.TXT"), FOP_OK);
  std::string stored = ReadFileText(tree.Path("OUT.TXT"));
  // One of the two sources is still there, as checked above; this reads whichever it is.
  std::string kept = FileExists(tree.Path("S\\A.TXT")) ? ReadFileText(tree.Path("S\\A.TXT"))
                                                        : ReadFileText(tree.Path("S\\SUB\\A.TXT"));
  EXPECT_NE(stored, kept);
  // Both contents must survive between archive and disk. The test accepts either way round, so it
  // does not depend on which directory is visited first.
  EXPECT_TRUE((stored == "top" && kept == "nested") || (stored == "nested" && kept == "top"));
}

TEST(FopNoLoss, AMemberThatCannotBeExtractedStaysInTheArchive) {
  TempTree tree;
  ziptest::ZipBuilder().Stored("M.TXT", "member").Write(tree.Path("X.ZIP"));
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  // NODIR does not exist, so the member has nowhere to go. A failed extraction reports FOPE_READ,
  // unlike the move of an ordinary file into a missing directory, which gives FOPE_WRITE in the
  // table above.
  EXPECT_EQ(Lib().MoveFiles(h, "X.ZIP/M.TXT", "NODIR\\M.TXT"), FOPE_READ);
  EXPECT_FALSE(FileExists(tree.Path("NODIR\\M.TXT")));
  Recorder rec2;
  Handle h2(rec2, Flags(1, 1, 0), tree.Root());
  // Extracting the member to a valid place proves that it is still whole; the mere presence of the
  // archive would not.
  EXPECT_EQ(Lib().CopyFiles(h2, "X.ZIP/M.TXT", "M2.TXT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("M2.TXT")), "member");
}

// A copy onto an existing target that stops half way -- cancelled, or a
// source that can no longer be read to its end -- leaves the old target
// byte for byte, and nothing of the unfinished copy beside it.
TEST(FopNoLoss, ACopyThatStopsHalfWayLeavesTheOldTargetByteForByte) {
  // The extra 17 bytes give 3,145,745 in all, so the length is no multiple of 1024 and the last
  // block is a partial one.
  const std::string big = Pattern(3 * 1024 * 1024 + 17, 4);
  // Length and pattern both differ from the new content, so even a single block written in place
  // would show.
  const std::string old = Pattern(200000, 8);
  struct Case {
    const char* what;
    bool move;
    bool shrink;  // the source is cut to half its length during the copy, else the copy is cancelled
    FOP_STATUS result;
  } cases[] = {
      {"cancelled copy", false, false, FOPN_CANCELED},
      {"cancelled move", true, false, FOPN_CANCELED},
      {"copy of a source cut short", false, true, FOPE_READ},
      {"move of a source cut short", true, true, FOPE_READ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.Write("S\\BIG.BIN", big);
    tree.Write("T\\BIG.BIN", old);
    const std::string source = tree.Path("S\\BIG.BIN");
    Recorder rec;
    // The first poll comes before the copy: it waits, so that the next one
    // comes after the first block.
    rec.abortAnswer = [&](int call) {
      if (call == 1) {
        Sleep(1100);
        return 0;
      }
      // The cancelling cases stop here at the second poll, after some data has been copied.
      if (!c.shrink) return 1;
      // The source is cut only once. Later polls answer 0, so the copy goes on and has to notice
      // by itself that the data ends too early.
      if (call == 2) {
        // The library has the source open at this moment, so this handle shares both reading and
        // writing; a stricter share mode would clash with the other handle.
        HANDLE f = CreateFileA(source.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(f, INVALID_HANDLE_VALUE);
        // SetEndOfFile cuts at the current position, so the pointer is moved first: 3,145,745 / 2
        // = 1,572,872 bytes remain.
        SetFilePointer(f, static_cast<LONG>(big.size() / 2), nullptr, FILE_BEGIN);
        EXPECT_TRUE(SetEndOfFile(f));
        CloseHandle(f);
      }
      return 0;
    };
    Handle h(rec, Flags(1, 1, 0), tree.Root());
    const FOP_STATUS r = c.move ? Lib().MoveFiles(h, "S\\BIG.BIN", "T") : Lib().CopyFiles(h, "S\\BIG.BIN", "T");
    EXPECT_EQ(r, c.result);
    // Two polls prove that the copy had begun. A refusal before the first block would also keep
    // the old target and would make the next check pass without meaning.
    EXPECT_GE(rec.abortCalls, 2) << "the copy stopped after its first block";
    EXPECT_TRUE(ReadFileText(tree.Path("T\\BIG.BIN")) == old) << "the old target is changed";
    // Only the presence of the source is checked, because two of the cases have shortened it
    // themselves.
    EXPECT_TRUE(FileExists(source));
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(tree.Path("T\\*").c_str(), &fd);
    std::vector<std::string> names;
    do {
      // The pattern also matches the entries "." and "..", which are directories and are left out
      // here.
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    // A leftover temporary file from the unfinished copy would appear as a second name, whatever
    // it is called.
    EXPECT_EQ(names, std::vector<std::string>{"BIG.BIN"});
  }
}

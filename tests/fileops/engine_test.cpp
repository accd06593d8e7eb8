// The operation engine on real temporary trees: path lists, wildcard walks
// with and without recursion, directory operations, listings and the
// policies that confirmations change.
#include <algorithm>
#include <map>
#include <set>
#include "fileops/FopInternal.h"
#include "tests/fileops/FopTestSupport.h"

using namespace fopt;

// The exports of the engine linked into this test (not the DLL's copy).
extern "C" {
// The version test at the end needs these: it sets a variable inside the engine, which affects
// only the copy of the engine that holds that variable.
FOP_HANDLE __cdecl FOPOpenFileLib(const FOP_OPENPARAMS* params);
int __cdecl FOPCloseFileLib(FOP_HANDLE h);
FOP_STATUS __cdecl FOPCopyFiles(FOP_HANDLE h, const char* sources, const char* targets);
int __cdecl FOPGetLastError(FOP_HANDLE h, FOP_NOTIFY* out);
}

namespace {

// Position of the first match, or v.size() when the string is absent. The tests therefore check
// presence with "less than size()" and absence with "equal to size()".
size_t IndexOf(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<size_t>(std::find(v.begin(), v.end(), s) - v.begin());
}

}  // namespace

// Walks the components of the relative path over the base: ".." drops the last component and "."
// changes nothing. The drive is the floor, so "C:" with "..\\..\\A" gives "C:\\A". A leading
// backslash goes back to the root of the base, which is why a base without a drive or share, such
// as "WORK", is refused there.
TEST(FopPaths, CombinePath) {
  const struct {
    const char* base;
    const char* relative;
    bool ok;
    const char* result;
  } rows[] = {
      {"C:\\WORK", "SUB\\A.TXT", true, "C:\\WORK\\SUB\\A.TXT"},
      {"C:\\WORK", "..\\A.TXT", true, "C:\\A.TXT"},
      {"C:\\WORK", "\\A.TXT", true, "C:\\\\A.TXT"},  // the empty first component adds a backslash
      {"C:\\WORK\\", "A", true, "C:\\WORK\\A"},
      {"C:\\WORK", ".\\A.TXT", true, "C:\\WORK\\A.TXT"},
      {"C:\\WORK", "..", true, "C:"},
      {"C:", "..\\..\\A", true, "C:\\A"},
      {"\\\\SRV\\SHARE", "\\X", true, "\\\\\\\\X"},
      {"WORK", "\\A.TXT", false, ""},
  };
  for (const auto& row : rows) {
    std::string out;
    EXPECT_EQ(fop::CombinePath(row.base, row.relative, out), row.ok) << row.base << " + " << row.relative;
    // On failure the content of out is left open; only the return value is checked.
    if (row.ok) {
      EXPECT_EQ(out, row.result) << row.base << " + " << row.relative;
    }
  }
}

// IsArchiveFile goes by the ending of the name alone, so it accepts paths that do not exist and
// even the directory REAL.ZIP. IsArchiveMemberPath looks at the disk: the part before the slash
// must be a file there, though its content does not matter, as X.ZIP holds plain text. "C:A.TXT"
// shows the difference between the first two tests: it has a drive but no absolute directory.
TEST(FopPaths, PathTests) {
  TempTree tree;
  tree.MakeDir("REAL.ZIP");  // a directory that only looks like an archive
  tree.Write("X.ZIP", "not read");
  const struct {
    std::string path;
    bool absolute, absoluteDir, archiveFile, memberPath;
  } rows[] = {
      {"C:\\A.TXT", true, true, false, false},
      {"C:A.TXT", true, false, false, false},
      {"C:", false, false, false, false},
      {"\\\\SRV\\SHARE\\A", true, true, false, false},
      {"SUB\\A.TXT", false, false, false, false},
      {"D:\\DATA\\X.Zip", true, true, true, false},
      {"D:\\DATA\\X.TAR", true, true, true, false},
      {"D:\\DATA\\X.ZIPPED", true, true, false, false},
      {tree.Path("X.ZIP/README.TXT"), true, true, false, true},
      {tree.Path("REAL.ZIP/README.TXT"), true, true, false, false},
      {tree.Path("REAL.ZIP"), true, true, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(fop::IsAbsolutePath(row.path.c_str()), row.absolute);
    EXPECT_EQ(fop::HasAbsoluteDirectory(row.path.c_str()), row.absoluteDir);
    EXPECT_EQ(fop::IsArchiveFile(row.path.c_str()), row.archiveFile);
    EXPECT_EQ(fop::IsArchiveMemberPath(row.path.c_str()), row.memberPath);
  }
  // A trailing backslash does not disturb the directory test.
  EXPECT_TRUE(fop::FopDirectoryExists(tree.Path("REAL.ZIP\\").c_str()));
  EXPECT_FALSE(fop::FopDirectoryExists(tree.Path("X.ZIP").c_str()));
  EXPECT_FALSE(fop::PathExists(tree.Path("REAL.ZIP").c_str()));  // directories do not count
  EXPECT_TRUE(fop::PathExists(tree.Path("X.ZIP").c_str()));
}

// The last name of a target is read as a file pattern when it contains a dot: "C:\\NEW.TXT" splits
// into "C:" and "NEW.TXT", while "C:\\NEW" stays whole as a directory. Two cases override the dot:
// a directory that exists (OUT.D) and an archive (A.ZIP). An archive on either side also clears
// bNoArchives. A relative source leaves the four parts empty, so callers must complete paths
// first.
TEST(FopPaths, PrepareOperationSplitsSourceAndTarget) {
  TempTree tree;
  tree.MakeDir("OUT.D");
  std::string src = tree.Path("*.TXT");
  const struct {
    std::string source, target;
    std::string sourceDir, sourcePattern, targetDir, targetPattern;
    int noArchives;
  } rows[] = {
      {src, "C:\\NEW", tree.Root(), "*.TXT", "C:\\NEW", "", 1},
      {src, "C:\\NEW.TXT", tree.Root(), "*.TXT", "C:", "NEW.TXT", 1},
      {src, tree.Path("OUT.D"), tree.Root(), "*.TXT", tree.Path("OUT.D"), "", 1},
      {src, "C:\\A.ZIP", tree.Root(), "*.TXT", "C:\\A.ZIP", "", 0},
      {"C:\\D\\X.ZIP/M.TXT", "C:\\T", "C:\\D", "X.ZIP/M.TXT", "C:\\T", "", 0},
      {"A.TXT", "C:\\T", "", "", "", "", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.source + " -> " + row.target);
    FOP_FILELIB h;
    fop::FopOperation op;
    fop::FopPrepareOperation(op, fop::FopOperation::kCopy, &h, row.source.c_str(), row.target.c_str());
    EXPECT_EQ(op.sourceDir.c_str(), row.sourceDir);
    EXPECT_EQ(op.sourcePattern.c_str(), row.sourcePattern);
    EXPECT_EQ(op.targetDir.c_str(), row.targetDir);
    EXPECT_EQ(op.targetPattern.c_str(), row.targetPattern);
    EXPECT_EQ(h.flags.bNoArchives, row.noArchives);
  }
}

// The two lists are walked side by side, and the shorter one keeps supplying its last element.
// Here the third target, Z.TXT, is paired with B.TXT again and so receives "b"; further down, the
// single target D serves three sources.
TEST(FopEngine, ListsPairElementByElementAndReuseTheLastOne) {
  TempTree tree;
  tree.Write("A.TXT", "a");
  tree.Write("B.TXT", "b");
  tree.Write("C.TXT", "c");
  tree.MakeDir("D");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT;B.TXT", "X.TXT;Y.TXT;Z.TXT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("X.TXT")), "a");
  EXPECT_EQ(ReadFileText(tree.Path("Y.TXT")), "b");
  EXPECT_EQ(ReadFileText(tree.Path("Z.TXT")), "b");
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT;B.TXT;C.TXT", "D"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("D\\A.TXT")), "a");
  EXPECT_EQ(ReadFileText(tree.Path("D\\C.TXT")), "c");
  // The result is that of the last element; a failure does not stop the others.
  EXPECT_EQ(Lib().CopyFiles(h, "NOPE.TXT;A.TXT", "E.TXT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("E.TXT")), "a");
  // Deletes follow the same rule. X.TXT is gone although the call reports an error, and with the
  // missing name in front the call reports success, so the result alone does not tell whether each
  // element worked.
  EXPECT_EQ(Lib().DeleteFiles(h, "X.TXT;NOPE.TXT"), FOPE_NOFILES);
  EXPECT_FALSE(FileExists(tree.Path("X.TXT")));
  EXPECT_EQ(Lib().DeleteFiles(h, "NOPE.TXT;Y.TXT"), FOP_OK);
  EXPECT_FALSE(FileExists(tree.Path("Y.TXT")));
}

TEST(FopEngine, AQuotedElementKeepsItsSemicolons) {
  TempTree tree;
  tree.Write("A;B.TXT", "ab");
  tree.Write("C.TXT", "c");
  // A decoy: if the list were cut at the semicolon inside the quotes, this file would be copied,
  // moved or deleted instead, and the checks below would notice.
  tree.Write("A", "not this");
  tree.MakeDir("D;E");
  tree.MakeDir("F");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  const std::string ab = tree.Path("A;B.TXT"), de = tree.Path("D;E");
  // A quoted path between others, and a quoted target directory.
  EXPECT_EQ(Lib().CopyFiles(h, ("C.TXT;\"" + ab + "\"").c_str(), ("\"" + de + "\"").c_str()), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("D;E\\A;B.TXT")), "ab");
  EXPECT_EQ(ReadFileText(tree.Path("D;E\\C.TXT")), "c");
  EXPECT_FALSE(FileExists(tree.Path("D;E\\A"))) << "the name is not cut at its ';'";
  EXPECT_EQ(Lib().MoveFiles(h, ("\"" + ab + "\"").c_str(), "F"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("F\\A;B.TXT")), "ab");
  EXPECT_FALSE(FileExists(ab));
  EXPECT_EQ(ReadFileText(tree.Path("A")), "not this");
  EXPECT_EQ(Lib().DeleteFiles(h, "\"F\\A;B.TXT\""), FOP_OK);
  EXPECT_FALSE(FileExists(tree.Path("F\\A;B.TXT")));
  // The element of one path, as callers make it: quoted only when needed,
  // refused when it holds a quote.
  std::string element;
  EXPECT_TRUE(FopListElement("C:\\X\\A.TXT", element));
  EXPECT_EQ(element, "C:\\X\\A.TXT");
  EXPECT_TRUE(FopListElement("C:\\X\\A;B.TXT", element));
  EXPECT_EQ(element, "\"C:\\X\\A;B.TXT\"");
  // The third argument is not looked at after a refusal, so callers should go by the return value.
  EXPECT_FALSE(FopListElement("C:\\X\\A\"B", element));
  // An opening quote without a closing one is taken as it stands.
  EXPECT_NE(Lib().CopyFiles(h, "\"C.TXT", "G.TXT"), FOP_OK);
  EXPECT_FALSE(FileExists(tree.Path("G.TXT")));
}

// Source tree for the walks: .TXT files at three levels, others beside them.
struct WalkTree : TempTree {
  // The names are in lower case while the tests ask for "*.TXT", so each walk also checks that
  // matching ignores case. Only sub2 and S itself hold a .dat file: moving the .txt files empties
  // sub1 and deep but not sub2.
  WalkTree() {
    Write("S\\a.txt", "a");
    Write("S\\b.dat", "b");
    Write("S\\sub1\\c.txt", "c");
    Write("S\\sub1\\deep\\d.txt", "d");
    Write("S\\sub2\\e.txt", "e");
    Write("S\\sub2\\keep.dat", "k");
  }
};

// U\sub1 exists beforehand while U\sub1\deep and U\sub2 do not, so one walk has to enter an
// existing target directory and create missing ones. The old file in U\sub1 must survive, and so
// must the source.
TEST(FopEngine, RecursiveCopyIntoAPartlyExistingTree) {
  WalkTree tree;
  tree.Write("U\\sub1\\old.txt", "old");  // a target subdirectory that exists already
  Recorder rec;
  Handle h(rec, Flags(1, 1, 1), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(h, "S\\*.TXT", "U"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("U\\a.txt")), "a");
  EXPECT_EQ(ReadFileText(tree.Path("U\\sub1\\c.txt")), "c");
  EXPECT_EQ(ReadFileText(tree.Path("U\\sub1\\deep\\d.txt")), "d");
  EXPECT_EQ(ReadFileText(tree.Path("U\\sub2\\e.txt")), "e");
  EXPECT_EQ(ReadFileText(tree.Path("U\\sub1\\old.txt")), "old");
  EXPECT_FALSE(FileExists(tree.Path("U\\b.dat")));
  EXPECT_FALSE(FileExists(tree.Path("U\\sub2\\keep.dat")));
  EXPECT_EQ(ReadFileText(tree.Path("S\\sub1\\deep\\d.txt")), "d");
}

// The third value of Flags is the recursion flag. With it off, neither the copy nor the delete
// goes down into sub1, although c.txt there would match the pattern.
TEST(FopEngine, WithoutRecursionOnlyFilesOfTheDirectoryAreTouched) {
  WalkTree tree;
  tree.MakeDir("U");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(h, "S\\*.*", "U"), FOP_OK);
  EXPECT_TRUE(FileExists(tree.Path("U\\a.txt")));
  EXPECT_TRUE(FileExists(tree.Path("U\\b.dat")));
  EXPECT_FALSE(DirExists(tree.Path("U\\sub1")));
  EXPECT_EQ(Lib().DeleteFiles(h, "S\\*.*"), FOP_OK);
  EXPECT_FALSE(FileExists(tree.Path("S\\a.txt")));
  EXPECT_TRUE(FileExists(tree.Path("S\\sub1\\c.txt")));
}

// A move removes a source directory once nothing is left in it. sub1 goes because deep was emptied
// and removed before it; sub2 stays because keep.dat does not match the pattern. Removing a
// directory without regard to the remaining files would lose data here.
TEST(FopEngine, RecursiveMoveKeepsDirectoriesThatStillHoldFiles) {
  WalkTree tree;
  tree.MakeDir("M");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 1), tree.Root());
  EXPECT_EQ(Lib().MoveFiles(h, "S\\*.TXT", "M"), FOP_OK);
  for (const char* f : {"a.txt", "sub1\\c.txt", "sub1\\deep\\d.txt", "sub2\\e.txt"}) {
    EXPECT_TRUE(FileExists(tree.Path(std::string("M\\") + f))) << f;
    EXPECT_FALSE(FileExists(tree.Path(std::string("S\\") + f))) << f;
  }
  EXPECT_FALSE(DirExists(tree.Path("S\\sub1")));  // emptied and removed
  EXPECT_TRUE(FileExists(tree.Path("S\\sub2\\keep.dat")));
  EXPECT_TRUE(FileExists(tree.Path("S\\b.dat")));
}

namespace {

// Every file (with its content) and every directory (with a trailing
// backslash) below dir, by relative path.
void ListTree(const std::string& dir, const std::string& prefix, std::map<std::string, std::string>& out) {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((dir + "\\*").c_str(), &fd);
  // A directory that cannot be searched adds nothing, so it shows up in the comparison as missing
  // entries.
  if (f == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    std::string rel = prefix + name;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // The backslash gives a directory its own kind of key. Empty directories therefore take part
      // in the comparison, and a file in place of a directory counts as a difference.
      out[rel + "\\"] = "";
      ListTree(dir + "\\" + name, rel + "\\", out);
    } else {
      out[rel] = ReadFileText(dir + "\\" + name);
    }
  } while (FindNextFileA(f, &fd));
  FindClose(f);
}

}  // namespace

// A recursive copy or move whose target lies inside its source walks the
// source as it was, never the tree it is writing.
TEST(FopEngine, RecursiveCopyOrMoveIntoASubfolderOfTheSource) {
  using Tree = std::map<std::string, std::string>;
  // Entries under a prefix, and two trees in one.
  auto under = [](const std::string& prefix, const Tree& t) {
    // The prefix goes in front of each key, so the entry with the empty key in matches turns into
    // the target directory itself: "S\\OUT\\" + "" is "S\\OUT\\".
    Tree out;
    for (const auto& e : t) out[prefix + e.first] = e.second;
    return out;
  };
  auto both = [](Tree a, const Tree& b) {
    // insert keeps the entry of a when both trees have the same key.
    a.insert(b.begin(), b.end());
    return a;
  };
  const Tree source = {{"S\\", ""}, {"S\\a.txt", "a"}, {"S\\b.dat", "b"},
                       {"S\\sub1\\", ""}, {"S\\sub1\\c.txt", "c"},
                       {"S\\sub1\\deep\\", ""}, {"S\\sub1\\deep\\d.txt", "d"},
                       {"S\\sub2\\", ""}, {"S\\sub2\\e.txt", "e"}, {"S\\sub2\\keep.dat", "k"}};
  // What a move of the .txt files leaves behind: sub1 and deep are gone because they became empty,
  // and sub2 and S remain because of their .dat files.
  const Tree leftByMove = {{"S\\", ""}, {"S\\b.dat", "b"}, {"S\\sub2\\", ""}, {"S\\sub2\\keep.dat", "k"}};
  const Tree matches = {{"", ""}, {"a.txt", "a"}, {"sub1\\", ""}, {"sub1\\c.txt", "c"},
                        {"sub1\\deep\\", ""}, {"sub1\\deep\\d.txt", "d"},
                        {"sub2\\", ""}, {"sub2\\e.txt", "e"}};
  // The expected trees hold exactly one level of copies. A walk that entered its own output would
  // add keys such as "S\\OUT\\OUT\\", and the comparison would fail.
  const Tree copiedIntoOut = both(source, under("S\\OUT\\", matches));
  const Tree copiedIntoSub1Out = both(source, under("S\\sub1\\OUT\\", matches));
  const Tree movedIntoOut = both(leftByMove, under("S\\OUT\\", matches));
  // sub1 stays: it holds the target.
  const Tree movedIntoSub1Out = both(both(leftByMove, {{"S\\sub1\\", ""}}), under("S\\sub1\\OUT\\", matches));
  // The keys of the trees are compared with case. The row that spells the target "s\\out"
  // therefore has S\OUT created beforehand and expects the files under that spelling. The expected
  // trees are held by pointer and must outlive the table.
  const struct {
    const char* what;
    bool move;
    const char* target;
    bool absolute;  // the target with the tree's root in front
    bool targetExists;
    const Tree* expected;
  } rows[] = {
      {"copy into a new subfolder", false, "S\\OUT", false, false, &copiedIntoOut},
      {"copy into an existing subfolder", false, "S\\OUT", false, true, &copiedIntoOut},
      {"copy, the target spelled in another case", false, "s\\out", false, true, &copiedIntoOut},
      {"copy, the target given with \".\" and \"..\"", false, "S\\sub2\\..\\.\\OUT", true, true, &copiedIntoOut},
      {"copy into a subfolder of a subfolder", false, "S\\sub1\\OUT", false, false, &copiedIntoSub1Out},
      {"move into a new subfolder", true, "S\\OUT", false, false, &movedIntoOut},
      {"move into an existing subfolder", true, "S\\OUT", false, true, &movedIntoOut},
      {"move into a subfolder of a subfolder", true, "S\\sub1\\OUT", false, false, &movedIntoSub1Out},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a new tree, because a move changes the source.
    WalkTree tree;
    if (row.targetExists) tree.MakeDir("S\\OUT");
    const std::string target = row.absolute ? tree.Path(row.target) : std::string(row.target);
    Recorder rec;
    Handle h(rec, Flags(1, 1, 1), tree.Root());
    FOP_STATUS r = row.move ? Lib().MoveFiles(h, "S\\*.TXT", target.c_str())
                          : Lib().CopyFiles(h, "S\\*.TXT", target.c_str());
    EXPECT_EQ(r, FOP_OK);
    Tree found;
    // The listing starts at the root of the temporary tree and not at S, so files written beside S
    // would also make the test fail.
    ListTree(tree.Root(), "", found);
    EXPECT_EQ(found, *row.expected);
  }
}

// The directories that keep a file (a1, c3, e5) alternate by name with those that become empty
// (b2, d4, f6), so the walk meets a directory it cannot remove and has to carry on with the next.
TEST(FopEngine, RecursiveDeleteByPatternGoesOnPastDirectoriesWithOtherFiles) {
  TempTree tree;
  tree.Write("D\\x.tmp", "");
  tree.Write("D\\y.txt", "");
  for (const char* keeper : {"a1", "c3", "e5"}) {
    tree.Write(std::string("D\\") + keeper + "\\z.tmp", "");
    tree.Write(std::string("D\\") + keeper + "\\keep.txt", "");
  }
  for (const char* emptied : {"b2", "d4", "f6\\g7"}) tree.Write(std::string("D\\") + emptied + "\\w.tmp", "");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 1), tree.Root());
  EXPECT_EQ(Lib().DeleteFiles(h, "D\\*.tmp"), FOP_OK);
  // Seven notices: x.tmp, one z.tmp in each of the three keepers and one w.tmp in each of the
  // three others.
  EXPECT_EQ(rec.Names(FOPN_DELETEFILE).size(), 7u);
  for (const char* keeper : {"a1", "c3", "e5"}) {
    EXPECT_TRUE(FileExists(tree.Path(std::string("D\\") + keeper + "\\keep.txt")));
    EXPECT_FALSE(FileExists(tree.Path(std::string("D\\") + keeper + "\\z.tmp")));
  }
  // f6 contained nothing but g7, so it can go only after g7 has gone.
  for (const char* emptied : {"b2", "d4", "f6"}) EXPECT_FALSE(DirExists(tree.Path(std::string("D\\") + emptied)));
  EXPECT_TRUE(FileExists(tree.Path("D\\y.txt")));
}

// The bracket is never closed. Such a pattern is not taken literally either: the file whose name
// really starts with "[AB" is left alone. The call still returns FOP_OK, so a caller learns
// nothing from the result.
TEST(FopEngine, MalformedPatternMatchesNothing) {
  TempTree tree;
  tree.Write("AB.TXT", "x");
  tree.Write("[AB.TXT", "x");
  tree.MakeDir("OUT");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(h, "[AB*", "OUT"), FOP_OK);
  EXPECT_TRUE(rec.notices.empty());
  EXPECT_FALSE(FileExists(tree.Path("OUT\\[AB.TXT")));
}

// The handle carries its own current directory, and the steps build on each other: each DoCD
// starts from where the last successful one ended. Errors record the completed path and not the
// relative name that was passed in.
TEST(FopEngine, DirectoryOperations) {
  TempTree tree;
  tree.MakeDir("WORK\\FULL");
  tree.Write("WORK\\FULL\\f.txt", "f");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Path("WORK"));
  char cwd[MAX_PATH];
  auto Cwd = [&] {
    Lib().GetCWD(h, 0, cwd);
    return std::string(cwd);
  };
  EXPECT_EQ(Lib().CreateDir(h, "NEW"), FOP_OK);
  EXPECT_TRUE(DirExists(tree.Path("WORK\\NEW")));
  EXPECT_EQ(Lib().CreateDir(h, "NEW"), FOPE_DIREXISTS);
  EXPECT_EQ(h.LastError().src, tree.Path("WORK\\NEW"));
  EXPECT_EQ(Lib().CreateDir(h, "MISSING\\CHILD"), FOPE_MKDIR);  // one level only
  EXPECT_EQ(h.LastError().src, tree.Path("WORK\\MISSING\\CHILD"));
  // The two failures differ: FOPE_RMDIR for a directory that exists but is not empty, FOPE_NODIR
  // for one that is not there.
  EXPECT_EQ(Lib().RemoveDir(h, "FULL"), FOPE_RMDIR);
  EXPECT_TRUE(FileExists(tree.Path("WORK\\FULL\\f.txt")));
  EXPECT_EQ(Lib().RemoveDir(h, "NEW"), FOP_OK);
  EXPECT_EQ(Lib().RemoveDir(h, "NEW"), FOPE_NODIR);
  EXPECT_EQ(h.LastError().src, tree.Path("WORK\\NEW"));

  EXPECT_EQ(Lib().DoCD(h, "FULL"), FOP_OK);
  EXPECT_EQ(Cwd(), tree.Path("WORK\\FULL"));
  // From WORK\FULL two steps up lead to the root of the temporary tree, which the following checks
  // rely on.
  EXPECT_EQ(Lib().DoCD(h, "..\\.."), FOP_OK);
  EXPECT_EQ(Cwd(), tree.Root());
  // A failed change leaves the current directory as it was.
  EXPECT_EQ(Lib().DoCD(h, "NOPE"), FOPE_NODIR);
  EXPECT_EQ(h.LastError().src, tree.Path("NOPE"));
  EXPECT_EQ(Cwd(), tree.Root());
  EXPECT_EQ(Lib().DoCD(h, "C:\\"), FOP_OK);
  EXPECT_EQ(Cwd(), "C:\\");  // taken as given
  EXPECT_EQ(Lib().DoCD(h, "C:\\NO_SUCH_DIR_X"), FOPE_NODIR);
  EXPECT_EQ(h.LastError().src, std::string("C:\\NO_SUCH_DIR_X"));
  EXPECT_EQ(Lib().DoCD(h, tree.Path("WORK").c_str()), FOP_OK);
  EXPECT_EQ(Lib().DoCD(h, ".."), FOP_OK);
  EXPECT_EQ(Cwd(), tree.Root());
  // Relative names of the operations count from the handle's directory.
  tree.Write("R.TXT", "r");
  EXPECT_EQ(Lib().CopyFiles(h, "R.TXT", "WORK\\R2.TXT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("WORK\\R2.TXT")), "r");
}

// In "*.*" the dot has to be matched, so NOEXT is not reported in either listing. Without
// recursion PLAIN is missing for the same reason. With recursion PLAIN and LOWER are reported
// although they have no dot, because the walk goes through them.
TEST(FopEngine, ListingNotifiesEntriesInWalkOrder) {
  TempTree tree;
  tree.Write("T\\A.TXT", "");
  tree.Write("T\\NOEXT", "");
  tree.Write("T\\SUB.D\\INNER.TXT", "");
  tree.Write("T\\PLAIN\\DEEP.TXT", "");
  tree.Write("T\\PLAIN\\LOWER\\LOW.TXT", "");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  EXPECT_EQ(Lib().DoDir(h, "T\\*.*"), FOP_OK);
  std::vector<std::string> names = rec.Names(FOPN_DIRENTRY);
  // Compared as a set, since the order in which the file system returns the entries of one
  // directory is not part of the rule. The recursive listing checks just that a directory comes
  // before its contents.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{".", "..", "A.TXT", "SUB.D"}));
  for (const Event& e : rec.notices) {
    EXPECT_EQ(e.code, FOPN_DIRENTRY);
    EXPECT_EQ(e.text, "");
    EXPECT_EQ(e.dst, "");
  }

  // The flags are changed on the open handle, and the next operation follows them.
  FOP_FLAGS f = Flags(1, 1, 1);
  Lib().SetFlags(h, &f);
  rec.notices.clear();
  EXPECT_EQ(Lib().DoDir(h, "T\\*.*"), FOP_OK);
  names = rec.Names(FOPN_DIRENTRY);
  for (const char* n : {"A.TXT", "SUB.D", "INNER.TXT", "PLAIN", "DEEP.TXT", "LOWER", "LOW.TXT"})
    EXPECT_LT(IndexOf(names, n), names.size()) << n;
  EXPECT_EQ(IndexOf(names, "NOEXT"), names.size());
  EXPECT_LT(IndexOf(names, "SUB.D"), IndexOf(names, "INNER.TXT"));
  EXPECT_LT(IndexOf(names, "PLAIN"), IndexOf(names, "DEEP.TXT"));
  EXPECT_LT(IndexOf(names, "LOWER"), IndexOf(names, "LOW.TXT"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "."), 4);  // T and its three subdirectories

  // Without a pattern the current directory is listed; an exact directory
  // name lists that directory; a missing name is reported.
  Handle h2(rec, Flags(1, 1, 0), tree.Path("T"));
  rec.notices.clear();
  EXPECT_EQ(Lib().DoDir(h2, nullptr), FOP_OK);
  names = rec.Names(FOPN_DIRENTRY);
  EXPECT_LT(IndexOf(names, "A.TXT"), names.size());
  rec.notices.clear();
  EXPECT_EQ(Lib().DoDir(h2, "PLAIN"), FOP_OK);
  names = rec.Names(FOPN_DIRENTRY);
  EXPECT_LT(IndexOf(names, "DEEP.TXT"), names.size());
  rec.notices.clear();
  EXPECT_EQ(Lib().DoDir(h2, "A.TXT"), FOP_OK);
  EXPECT_EQ(rec.Names(FOPN_DIRENTRY), (std::vector<std::string>{"A.TXT"}));
  EXPECT_EQ(Lib().DoDir(h2, "NOPE.TXT"), FOPE_NOFILES);
}

// Answers to the confirm callback: "yes to all" and "no to all" change the
// handle's policy for everything after them.
TEST(FopEngine, ConfirmAnswersSetThePolicyForTheRest) {
  // Three files wait in T, so the number of questions shows how long an answer lasts: a plain "no"
  // is asked for three times, while the "to all" answers and a cancel end the questions after the
  // first. Leaving files out is no error: "no" gives FOP_OK, and only the cancel reports
  // FOPN_CANCELED.
  const struct {
    const char* what;
    FOP_ANSWER first;
    const char* expected;  // content of every target afterwards
    size_t questions;
    FOP_STATUS result;
  } rows[] = {
      {"yes to all", FOPA_YESTOALL, "new", 1, FOP_OK},
      {"no to all", FOPA_NOTOALL, "old", 1, FOP_OK},
      {"no each time", FOPA_NO, "old", 3, FOP_OK},
      {"cancel", FOPA_CANCEL, "old", 1, FOPN_CANCELED},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempTree tree;
    for (const char* n : {"1.TXT", "2.TXT", "3.TXT"}) {
      tree.Write(std::string("S\\") + n, "new");
      tree.Write(std::string("T\\") + n, "old");
    }
    Recorder rec;
    rec.answers = {row.first};
    rec.defaultAnswer = FOPA_NO;
    // The value 7 for both policies means that the handle asks. The "to all" answers replace that
    // value, which is why the later copy brings no new question.
    Handle h(rec, Flags(7, 7, 0), tree.Root());
    EXPECT_EQ(Lib().CopyFiles(h, "S\\*.TXT", "T"), row.result);
    EXPECT_EQ(rec.questions.size(), row.questions);
    for (const char* n : {"1.TXT", "2.TXT", "3.TXT"}) EXPECT_EQ(ReadFileText(tree.Path(std::string("T\\") + n)), row.expected);
    if (row.first == FOPA_YESTOALL || row.first == FOPA_NOTOALL) {
      // The policy holds for the handle's later operations too.
      tree.Write("S\\1.TXT", "newer");
      EXPECT_EQ(Lib().CopyFiles(h, "S\\1.TXT", "T"), FOP_OK);
      EXPECT_EQ(rec.questions.size(), 1u);
      EXPECT_EQ(ReadFileText(tree.Path("T\\1.TXT")), row.first == FOPA_YESTOALL ? "newer" : "old");
    }
  }
}

// The first two rows pair a policy with the opposite answer: skip with "yes" and delete with "no".
// If the callback were asked after all, both the file check and the question count would fail.
// Files that are skipped still give FOP_OK.
TEST(FopEngine, ProtectedFilesFollowTheirPolicyAndAnswers) {
  const struct {
    const char* what;
    int policy;
    FOP_ANSWER answer;
    bool deleted;
    size_t questions;
  } rows[] = {
      {"policy skip", 0, FOPA_YES, false, 0},
      {"policy delete", 1, FOPA_NO, true, 0},
      {"ask, yes to all", 7, FOPA_YESTOALL, true, 1},
      {"ask, no to all", 7, FOPA_NOTOALL, false, 1},
      {"ask, yes", 7, FOPA_YES, true, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempTree tree;
    for (const char* n : {"1.TXT", "2.TXT", "3.TXT"}) {
      tree.Write(n, "x");
      // The read-only attribute is what makes these files protected for the policy.
      SetFileAttributesA(tree.Path(n).c_str(), FILE_ATTRIBUTE_READONLY);
    }
    Recorder rec;
    rec.defaultAnswer = row.answer;
    if (row.answer == FOPA_YESTOALL || row.answer == FOPA_NOTOALL) {
      rec.answers = {row.answer};
      // If a second question came in spite of the "to all" answer, this reply would cancel the
      // operation and the expected FOP_OK would fail.
      rec.defaultAnswer = FOPA_CANCEL;  // never asked again
    }
    Handle h(rec, Flags(row.policy, 1, 0), tree.Root());
    EXPECT_EQ(Lib().DeleteFiles(h, "*.TXT"), FOP_OK);
    EXPECT_EQ(rec.questions.size(), row.questions);
    for (const char* n : {"1.TXT", "2.TXT", "3.TXT"}) EXPECT_EQ(FileExists(tree.Path(n)), !row.deleted) << n;
  }
}

TEST(FopEngine, AbortInTheMiddleOfALargeCopyRemovesThePartialTarget) {
  TempTree tree;
  // Four megabytes take more than one block, so the copy still has data left when it polls after
  // the first one.
  std::string big = Pattern(4 * 1024 * 1024, 3);
  tree.Write("BIG.BIN", big);
  tree.MakeDir("OUT");
  Recorder rec;
  // The poll before the copy takes over a second; the copy's own poll after
  // its first block then asks again and is told to stop.
  rec.abortAnswer = [](int call) {
    if (call == 1) {
      Sleep(1100);
      return 0;
    }
    return 1;
  };
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(h, "BIG.BIN", "OUT"), FOPN_CANCELED);
  // Exactly two calls: one before the copy and one after the first block. The sleep in the first
  // is needed for the second, as a quick copy polls just once (see CopiesWholeFilesByEveryMethod).
  EXPECT_EQ(rec.abortCalls, 2);
  EXPECT_FALSE(FileExists(tree.Path("OUT\\BIG.BIN")));
  EXPECT_EQ(ReadFileText(tree.Path("BIG.BIN")), big);
  EXPECT_EQ(h.LastError().code, FOPN_CANCELED);
  // The handle refuses further copies until the abort callback answers 0.
  tree.Write("SMALL.TXT", "s");
  // The callback answers 1 from its second call on, so this copy is refused before it creates a
  // target.
  EXPECT_EQ(Lib().CopyFiles(h, "SMALL.TXT", "OUT"), FOPN_CANCELED);
  EXPECT_FALSE(FileExists(tree.Path("OUT\\SMALL.TXT")));
}

TEST(FopSingleFile, CopiesWholeFilesByEveryMethod) {
  // The sizes lie one below, at and one above 60000 and 262144, where an error in splitting a file
  // into blocks would show, together with an empty file, a single byte and larger files.
  const size_t sizes[] = {0, 1, 59999, 60000, 60001, 250000, 262143, 262144, 262145, 600000};
  // Method 0 is the library's own routine, 2 uses CopyFileA and DeleteFileA, and 3 is the shell
  // operation.
  for (int method : {0, 2, 3}) {
    for (size_t size : sizes) {
      SCOPED_TRACE("method " + std::to_string(method) + ", size " + std::to_string(size));
      TempTree tree;
      std::string data = Pattern(size, static_cast<unsigned>(size));
      tree.Write("SRC.BIN", data);
      // Sixteen bytes, longer than the two smallest sources, so the sizes 0 and 1 also show that
      // no old bytes remain behind the new content.
      tree.Write("DST.BIN", "previous content");
      Recorder rec;
      rec.abortAnswer = [](int) { return 0; };
      Handle h(rec, Flags(1, 1, 0, method), tree.Root());
      EXPECT_EQ(Lib().CopyFiles(h, "SRC.BIN", "DST.BIN"), FOP_OK);
      EXPECT_EQ(ReadFileText(tree.Path("DST.BIN")), data);
      EXPECT_EQ(rec.abortCalls, 1);  // only the poll before the copy
      // A confirmed overwrite never leaves a renamed copy beside the target.
      WIN32_FIND_DATAA fd;
      HANDLE f = FindFirstFileA(tree.Path("*").c_str(), &fd);
      int files = 0;
      do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
      } while (FindNextFileA(f, &fd));
      FindClose(f);
      // Just SRC.BIN and DST.BIN. This is counted before the delete below, which would change the
      // number.
      EXPECT_EQ(files, 2);
      EXPECT_EQ(Lib().DeleteFiles(h, "SRC.BIN"), FOP_OK);
      EXPECT_FALSE(FileExists(tree.Path("SRC.BIN")));
    }
  }
}

TEST(FopSingleFile, CopyCases) {
  TempTree tree;
  tree.Write("A.TXT", "a");
  tree.Write("OLD.TXT", "old");
  Recorder rec;
  // With overwrite policy 0 an existing target is left alone, and the call still returns FOP_OK.
  Handle skip(rec, Flags(1, 0, 0), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(skip, "A.TXT", "OLD.TXT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("OLD.TXT")), "old");

  Handle h(rec, Flags(1, 1, 0), tree.Root());
  // Source and target are compared without regard to case, so a file is not copied onto itself.
  // The record keeps both paths in the spelling of the caller.
  EXPECT_EQ(Lib().CopyFiles(h, tree.Path("A.TXT").c_str(), tree.Path("a.txt").c_str()), FOPE_IDENTICAL);
  FOP_NOTIFY n = h.LastError();
  EXPECT_EQ(n.src, tree.Path("A.TXT"));
  EXPECT_EQ(n.dst, tree.Path("a.txt"));
  EXPECT_EQ(Lib().CopyFiles(h, "NOPE.TXT", "X.TXT"), FOPE_SRCNOTFOUND);
  EXPECT_EQ(h.LastError().src, tree.Path("NOPE.TXT"));
  tree.MakeDir("SUBDIR");
  EXPECT_EQ(Lib().CopyFiles(h, "SUBDIR", "X.TXT"), FOPE_SRCNOTFOUND);  // a directory is no source

  // A missing target directory is made only with recursion.
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT", "N1\\N2\\A.TXT"), FOPE_WRITE);
  Handle rec1(rec, Flags(1, 1, 1), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(rec1, "A.TXT", "N1\\N2\\A.TXT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("N1\\N2\\A.TXT")), "a");

  // Paths beyond 128 characters work up to MAX_PATH.
  std::string longDir(150, 'L');
  tree.MakeDir(longDir);
  // The relative part alone has 150 + 1 + 40 + 4 = 195 characters. The root of the temporary tree
  // has to fit into what is left below MAX_PATH (260).
  std::string longTarget = longDir + "\\" + std::string(40, 'F') + ".TXT";
  ASSERT_GT(tree.Path(longTarget).size(), 128u);
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT", longTarget.c_str()), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path(longTarget)), "a");
  EXPECT_EQ(Lib().DeleteFiles(h, longTarget.c_str()), FOP_OK);
}

// The last argument of Flags asks for times and attributes to be kept. The time is set first and
// the read-only attribute afterwards, because a read-only file can no longer be opened for
// writing.
TEST(FopSingleFile, KeepAttributesGivesTimesAndAttributes) {
  TempTree tree;
  tree.Write("RO.TXT", "r");
  HANDLE f = CreateFileA(tree.Path("RO.TXT").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME old{};
  // The third field is the day of the week, which SystemTimeToFileTime ignores. The date is 3
  // February 2001, 04:05:06, far enough from the present that a copy with a new time cannot match
  // it.
  SYSTEMTIME st{2001, 2, 0, 3, 4, 5, 6, 0};
  SystemTimeToFileTime(&st, &old);
  SetFileTime(f, nullptr, nullptr, &old);
  CloseHandle(f);
  SetFileAttributesA(tree.Path("RO.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0, 0, 1), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(h, "RO.TXT", "COPY.TXT"), FOP_OK);
  EXPECT_TRUE(GetFileAttributesA(tree.Path("COPY.TXT").c_str()) & FILE_ATTRIBUTE_READONLY);
  WIN32_FILE_ATTRIBUTE_DATA d{};
  GetFileAttributesExA(tree.Path("COPY.TXT").c_str(), GetFileExInfoStandard, &d);
  EXPECT_EQ(CompareFileTime(&d.ftLastWriteTime, &old), 0);
}

TEST(FopSingleFile, DeleteCases) {
  TempTree tree;
  tree.Write("RO.TXT", "r");
  SetFileAttributesA(tree.Path("RO.TXT").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  Recorder rec;
  // Protected policy 0: the file is skipped without an error, and the same file then serves for
  // the delete with policy 1.
  Handle skip(rec, Flags(0, 1, 0), tree.Root());
  EXPECT_EQ(Lib().DeleteFiles(skip, "RO.TXT"), FOP_OK);
  EXPECT_TRUE(FileExists(tree.Path("RO.TXT")));
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  EXPECT_EQ(Lib().DeleteFiles(h, "RO.TXT"), FOP_OK);
  EXPECT_FALSE(FileExists(tree.Path("RO.TXT")));
  EXPECT_EQ(Lib().DeleteFiles(h, "GONE.TXT"), FOPE_NOFILES);
  EXPECT_EQ(h.LastError().src, tree.Path("GONE.TXT"));

  // With CopyFileA/DeleteFileA a read-only file cannot be deleted; the
  // failure is recorded.
  tree.Write("RO2.TXT", "r");
  SetFileAttributesA(tree.Path("RO2.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
  Handle m2(rec, Flags(1, 1, 0, 2), tree.Root());
  EXPECT_EQ(Lib().DeleteFiles(m2, "RO2.TXT"), FOPE_UNKNOWN);
  EXPECT_EQ(m2.LastError().code, FOPE_UNKNOWN);
  EXPECT_EQ(m2.LastError().src, tree.Path("RO2.TXT"));
  EXPECT_TRUE(FileExists(tree.Path("RO2.TXT")));
}

// The method choice by Windows version, seen through a source that cannot
// be opened: the library's own routine reports -13, the shell operation -1000.
TEST(FopSingleFile, ShellMethodOnlyAfterWindows3) {
  TempTree tree;
  tree.Write("LOCKED.TXT", "l");
  // A share mode of 0 makes other attempts to open the file fail while this handle is open, so the
  // copy cannot read its source.
  HANDLE lock = CreateFileA(tree.Path("LOCKED.TXT").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Without the lock both copies would succeed and say nothing about the method, so the test stops
  // here.
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  for (int version : {3, 6}) {
    SCOPED_TRACE(version);
    // The override is set before the handle is opened, and both go through the linked engine.
    // Method 3 is requested each time: under version 3 the library's own routine runs and gives
    // FOPE_READ, under version 6 the shell operation gives FOPE_UNKNOWN.
    fop::FopMajorVersionOverride = version;
    FOP_OPENPARAMS p{};
    p.flags = Flags(1, 1, 0, 3);
    lstrcpyA(p.startDir, tree.Root().c_str());
    FOP_HANDLE h = FOPOpenFileLib(&p);  // the engine linked into this test
    FOP_STATUS r = FOPCopyFiles(h, "LOCKED.TXT", "OUT.TXT");
    EXPECT_EQ(r, version == 3 ? FOPE_READ : FOPE_UNKNOWN);
    FOP_NOTIFY n{};
    FOPGetLastError(h, &n);
    EXPECT_EQ(n.code, r);
    FOPCloseFileLib(h);
  }
  // Put back, since the variable is global and tests that run later in the same process would
  // otherwise still see version 6.
  fop::FopMajorVersionOverride = 0;
  CloseHandle(lock);
}

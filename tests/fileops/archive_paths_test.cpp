// Archive member paths through dirops32 and the archiver kit: copying out,
// appending, deleting, moving and listing; the main program's archive
// access sees the same archive.
#include <algorithm>
#include <set>
#include "archive/ArchiveAccess.h"
#include "tests/fileops/FopTestSupport.h"
#include "tests/archive/ZipBuilder.h"

using namespace fopt;

namespace {

std::set<std::string> Listed(FOP_HANDLE h, Recorder& rec, const std::string& pattern) {
  rec.notices.clear();
  EXPECT_EQ(Lib().DoDir(h, pattern.c_str()), FOP_OK);
  std::vector<std::string> names = rec.Names(FOPN_DIRENTRY);
  return std::set<std::string>(names.begin(), names.end());
}

std::set<std::string> ListedByAccess(const std::string& archive) {
  std::set<std::string> names;
  ArchiveEntryInfo info{};
  ArchiveListing* listing = ListArchive(archive.c_str(), &info);
  if (!listing) return names;
  do names.insert(info.name);
  while (NextArchiveEntry(listing, &info));
  FreeArchiveListing(listing);
  return names;
}

}  // namespace

TEST(FopArchivePaths, AppendListCopyOutDeleteAndMove) {
  TempTree tree;
  tree.Write("A.TXT", "alpha");
  tree.Write("B.TXT", Pattern(70000, 5));
  tree.Write("C.TXT", "gamma");
  tree.MakeDir("OUT");
  tree.MakeDir("OUT2");
  Recorder rec;
  rec.defaultAnswer = FOPA_YES;
  Handle h(rec, Flags(7, 7, 0), tree.Root());

  // Appending creates the archive.
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT;B.TXT", "X.ZIP"), FOP_OK);
  EXPECT_EQ(Listed(h, rec, "X.ZIP/*"), (std::set<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(Listed(h, rec, "X.ZIP/A*"), (std::set<std::string>{"A.TXT"}));
  EXPECT_EQ(ListedByAccess(tree.Path("X.ZIP")), (std::set<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_TRUE(rec.questions.empty());

  // Appending a member that is there already asks first.
  tree.Write("A.TXT", "alpha two");
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT", "X.ZIP"), FOP_OK);
  ASSERT_EQ(rec.questions.size(), 1u);
  EXPECT_EQ(rec.questions[0].code, FOPC_OVERWRITE);
  EXPECT_EQ(rec.questions[0].src, tree.Path("X.ZIP/A.TXT"));

  // Copying out: into a directory under the member's name, or to a full path.
  EXPECT_EQ(Lib().CopyFiles(h, "X.ZIP/A.TXT", "OUT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("OUT\\A.TXT")), "alpha two");
  EXPECT_EQ(Lib().CopyFiles(h, "x.zip/b.txt", "OUT\\RENAMED.BIN"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("OUT\\RENAMED.BIN")), Pattern(70000, 5));
  const std::vector<std::string> copies = rec.Names(FOPN_COPYFILE);
  EXPECT_EQ(copies.back(), tree.Path("x.zip/b.txt"));

  // A member into another archive is not supported.
  EXPECT_EQ(Lib().CopyFiles(h, "X.ZIP/A.TXT", "Y.ZIP"), FOPE_NOTIMPL);
  EXPECT_FALSE(FileExists(tree.Path("Y.ZIP")));

  // Deleting a member.
  EXPECT_EQ(Lib().DeleteFiles(h, "X.ZIP/A.TXT"), FOP_OK);
  EXPECT_EQ(ListedByAccess(tree.Path("X.ZIP")), (std::set<std::string>{"B.TXT"}));
  EXPECT_EQ(Lib().DeleteFiles(h, "X.ZIP/A.TXT"), FOPE_NOFILES);

  // Moving out takes the member away once it is extracted; moving in takes
  // the file away once it is in the archive.
  EXPECT_EQ(Lib().MoveFiles(h, "X.ZIP/B.TXT", "OUT2"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("OUT2\\B.TXT")), Pattern(70000, 5));
  EXPECT_TRUE(ListedByAccess(tree.Path("X.ZIP")).empty());
  EXPECT_EQ(Listed(h, rec, "X.ZIP/*"), std::set<std::string>{});
  EXPECT_EQ(Lib().MoveFiles(h, "C.TXT", "X.ZIP"), FOP_OK);
  EXPECT_FALSE(FileExists(tree.Path("C.TXT")));
  EXPECT_EQ(Lib().CopyFiles(h, "X.ZIP/C.TXT", "OUT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("OUT\\C.TXT")), "gamma");
}

TEST(FopArchivePaths, ArchiveTreatmentHoldsForOneOperation) {
  TempTree tree;
  ziptest::ZipBuilder().Stored("M.TXT", "member").Write(tree.Path("X.ZIP"));
  tree.Write("P.TXT", "plain");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(h, "P.TXT", "P2.TXT"), FOP_OK);  // plain paths on both sides
  EXPECT_EQ(Lib().CopyFiles(h, "X.ZIP/M.TXT", "OUT.TXT"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("OUT.TXT")), "member");

  // With archive treatment switched off by the caller, a member path is a
  // plain file name, which cannot be read.
  FOP_FLAGS off = Flags(1, 1, 0, 0, 0, 1);
  Lib().SetFlags(h, &off);
  EXPECT_EQ(Lib().CopyFiles(h, "X.ZIP/M.TXT", "OUT2.TXT"), FOPE_READ);
  EXPECT_FALSE(FileExists(tree.Path("OUT2.TXT")));
}

TEST(FopArchivePaths, ADirectoryNamedLikeAnArchiveIsADirectory) {
  TempTree tree;
  tree.MakeDir("REAL.ZIP");
  tree.Write("A.TXT", "a");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  EXPECT_EQ(Lib().CopyFiles(h, "A.TXT", "REAL.ZIP"), FOP_OK);
  EXPECT_EQ(ReadFileText(tree.Path("REAL.ZIP\\A.TXT")), "a");
  EXPECT_EQ(Lib().CopyFiles(h, "REAL.ZIP\\*.TXT", "X.ZIP"), FOP_OK);
  EXPECT_EQ(ListedByAccess(tree.Path("X.ZIP")), (std::set<std::string>{"A.TXT"}));
}

TEST(FopArchivePaths, OtherArchiveKindsFailWithoutLosingTheSource) {
  TempTree tree;
  tree.Write("A.TXT", "a");
  tree.Write("OLD.ARJ", "an ARJ archive is not read here");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  EXPECT_EQ(Lib().MoveFiles(h, "A.TXT", "NEW.RAR"), FOPE_UNKNOWN);
  EXPECT_EQ(h.LastError().code, FOPE_UNKNOWN);
  EXPECT_EQ(ReadFileText(tree.Path("A.TXT")), "a");
  EXPECT_FALSE(FileExists(tree.Path("NEW.RAR")));
  EXPECT_EQ(Lib().CopyFiles(h, "OLD.ARJ/X.TXT", "OUT.TXT"), FOPE_SRCNOTFOUND);
  EXPECT_EQ(Lib().DoDir(h, "OLD.ARJ/*"), FOPE_READ);
}

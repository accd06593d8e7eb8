// The archiver kit LZAPI32.DLL and the archive access over it, on archives
// written here independently of the kit.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include "platform/lzapi/LzApi.h"
#include "archive/ArchiveAccess.h"
#include "tests/archive/ZipBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;

// Exercises archive listing, extracting, deleting and appending at two levels: straight through
// the kit's exported functions with a filled ArchiveRequest, and through the access functions that
// take "archive/member" paths. Tests that touch files work in a Temp directory of their own, fill
// it with ZipBuilder archives or plain files, and compare what is on disk afterwards. The kit's
// library name, the progress handler and the owner window outlast a call, so a test that sets one
// puts it back before it ends. Read answers "<missing>" for a file it cannot open, so an absent
// file differs from an empty one.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The same length and seed give the same text on every run, so a test can compare extracted data
// with a fresh or kept copy. The unsigned arithmetic wraps by definition.
std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned x = seed + 7;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>('a' + ((x >> 16) % 7));  // compressible, not trivial
  }
  return s;
}

std::string RawDeflate(const std::string& data) {
  z_stream zs{};
  // Negative window bits make zlib write a bare deflate stream without its own header and trailer,
  // which is the form a ZIP member of method 8 holds.
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst case, so a single deflate call with Z_FINISH can complete. The
  // string is cut to total_out afterwards.
  std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Owns a fresh directory and removes it with its contents at the end of the test. Tests declare it
// first, so it is destroyed last, after a Kit declared below it has released the DLL.
class Temp {
public:
  Temp() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int n = 0;
    // CreateDirectoryA fails on a name that exists, so the counter moves on until a new directory
    // is made. The process id keeps test runs side by side apart.
    do root_ = std::string(base) + "lza" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++n);
    while (!CreateDirectoryA(root_.c_str(), nullptr));
  }
  ~Temp() { Remove(root_); }
  std::string Path(const std::string& rel) const { return root_ + "\\" + rel; }
  const std::string& Root() const { return root_; }
  // The names of the files (not directories) in a directory.
  std::set<std::string> Files(const std::string& rel = "") const {
    std::set<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA(((rel.empty() ? root_ : Path(rel)) + "\\*").c_str(), &fd);
    // A directory that cannot be searched gives the same empty set as one without files.
    if (f == INVALID_HANDLE_VALUE) return names;
    do
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(fd.cFileName);
    while (FindNextFileA(f, &fd));
    FindClose(f);
    return names;
  }
private:
  // Works depth first, because RemoveDirectoryA only removes an empty directory.
  static void Remove(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (f != INVALID_HANDLE_VALUE) {
      do {
        std::string n = fd.cFileName;
        // Following these two entries would recurse into the same directory or climb to its
        // parent.
        if (n == "." || n == "..") continue;
        std::string p = dir + "\\" + n;
        // DeleteFileA refuses a read-only file, so the attributes are reset first.
        SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Remove(p);
        else DeleteFileA(p.c_str());
      } while (FindNextFileA(f, &fd));
      FindClose(f);
    }
    RemoveDirectoryA(dir.c_str());
  }
  std::string root_;
};

// The kit, loaded for one test.
struct Kit {
  // Must stay the first field: members are initialised in the order of declaration, and each Get
  // below reads m.
  HMODULE m = LoadLibraryA((BinDir() + "\\LZAPI32.DLL").c_str());
  LAOperationProc List = Get<LAOperationProc>("LAList");
  LAOperationProc Extract = Get<LAOperationProc>("LAExtract");
  LAOperationProc Delete = Get<LAOperationProc>("LADelete");
  LAOperationProc Append = Get<LAOperationProc>("LAAppend");
  LAErrMsgProc ErrMsg = Get<LAErrMsgProc>("LAErrMsg");
  // Releasing the DLL matters to other tests too, since one of them expects GetModuleHandleA not
  // to find the kit in the process.
  ~Kit() { FreeLibrary(m); }
  template <class T>
  T Get(const char* name) {
    // GetProcAddress gives null for a name that is not exported, which ListingTextFormat checks
    // before its first call.
    return reinterpret_cast<T>(GetProcAddress(m, name));
  }
};

// A request whose texts stay valid until the next call.
ArchiveRequest Request(const std::string& archive, const char* member = nullptr, const char* dir = nullptr) {
  ArchiveRequest r;
  // Zeroing leaves the fields not set below, such as Listing and OwnerWindow, null. Tests add what
  // they need afterwards.
  std::memset(&r, 0, sizeof r);
  r.RecordSize = sizeof r;
  // The record holds only pointers, so the texts have to outlive this function. A second call
  // overwrites them, so a test finishes with one request before it makes the next.
  static std::string keep[3];
  keep[0] = archive;
  keep[1] = member ? member : "";
  keep[2] = dir ? dir : "";
  r.Archive = keep[0].c_str();
  // A null member stays null rather than becoming an empty string, so the kit sees the difference.
  r.Member = member ? keep[1].c_str() : nullptr;
  r.Directory = dir ? keep[2].c_str() : nullptr;
  r.Options = kArchiveOptDefault;
  return r;
}

const std::string kC = Bytes(5000, 1);

// README.TXT stored, SUB/C.TXT deflated, a folder entry, a name with a blank.
void WriteSample(const std::string& path) {
  // Each Dated applies to the member just before it: WITH BLANK.TXT gets 2 Jan 2000 9:05 and
  // OLD.TXT gets 30 Jun 1995 23:59. The others keep the builder's default date.
  ziptest::ZipBuilder()
      .Stored("README.TXT", "hello world")
      .Deflated("SUB/C.TXT", kC, RawDeflate(kC))
      .Stored("DIR/", "")
      .Stored("WITH BLANK.TXT", "x")
      .Dated((20 << 9) | (1 << 5) | 2, (9 << 11) | (5 << 5))
      .Stored("OLD.TXT", "from 1995")
      .Dated((15 << 9) | (6 << 5) | 30, (23 << 11) | (59 << 5))
      .Write(path);
}

// The set drops order and repeated names, so it shows which names are present but not how often.
// No listing also gives an empty set.
std::set<std::string> Members(const std::string& archive) {
  std::set<std::string> names;
  ArchiveEntryInfo info{};
  ArchiveListing* l = ListArchive(archive.c_str(), &info);
  if (!l) return names;
  // ListArchive has already filled info with the first entry, so it is inserted before the first
  // step forward.
  do names.insert(info.name);
  while (NextArchiveEntry(l, &info));
  FreeArchiveListing(l);
  return names;
}

}  // namespace

TEST(LzApiKit, ListingTextFormat) {
  Temp t;
  WriteSample(t.Path("S.ZIP"));
  Kit kit;
  ASSERT_NE(kit.List, nullptr);
  // Filled with a visible letter so that the text ends correctly only if the kit writes its own
  // terminator.
  std::string buffer(kArchiveListingSize, 'Z');
  ArchiveRequest r = Request(t.Path("S.ZIP"));
  r.Listing = &buffer[0];
  r.ListingSize = kArchiveListingSize;
  ASSERT_EQ(kit.List(&r), kLaOk);
  std::string packed = std::to_string(RawDeflate(kC).size());
  // Integer division rounds down: 2049 packed bytes of 5000 would give 40.
  std::string ratio = std::to_string(RawDeflate(kC).size() * 100 / 5000);
  // The folder entry DIR/ gets no line. Years count from 2000, so 2004 prints as 4 and 1995 as -5,
  // and numbers are not padded: 9:05 prints as 9:5.
  EXPECT_EQ(std::string(buffer.c_str()),
            "README.TXT\t11\t11\t100%\t3.11.4\t14:30\n"
            "SUB/C.TXT\t5000\t" + packed + "\t" + ratio + "%\t3.11.4\t14:30\n"
            "WITH BLANK.TXT\t1\t1\t100%\t2.1.0\t9:5\n"
            "OLD.TXT\t9\t9\t100%\t30.6.-5\t23:59\n");
}

TEST(LzApiKit, ListingNeverOverrunsTheBuffer) {
  Temp t;
  WriteSample(t.Path("S.ZIP"));
  Kit kit;
  // The kit is told of 40 bytes, and the 8 behind them are a guard that must keep its filling.
  std::string buffer(48, '\x7f');
  ArchiveRequest r = Request(t.Path("S.ZIP"));
  r.Listing = &buffer[0];
  r.ListingSize = 40;
  EXPECT_EQ(kit.List(&r), kLaListingFull);
  // The first line takes 35 characters and would fit in 40, yet the result is an empty text: a
  // listing that does not fit is dropped whole, not cut after the last complete line.
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer.substr(40), std::string(8, '\x7f'));
  ArchiveRequest bad = Request(t.Path("S.ZIP"));
  EXPECT_EQ(kit.List(&bad), kLaBadRequest);  // no buffer
  bad.RecordSize = 96;                       // a record of another layout
  bad.Listing = &buffer[0];
  EXPECT_EQ(kit.List(&bad), kLaBadRequest);
}

// Entries come in the reverse of their order in the archive, so OLD.TXT, written last, is first.
// The folder entry is left out, which makes four.
TEST(ArchiveAccess, ListingChainHoldsTheMembersBackwards) {
  Temp t;
  WriteSample(t.Path("S.ZIP"));
  ArchiveEntryInfo info{};
  ArchiveListing* l = ListArchive(t.Path("S.ZIP").c_str(), &info);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(info.status, 0);
  EXPECT_STREQ(info.name, "OLD.TXT");
  EXPECT_EQ(info.year, -5);
  EXPECT_EQ(info.day, 30);
  EXPECT_EQ(info.hour, 23);
  ASSERT_EQ(NextArchiveEntry(l, &info), 1);
  EXPECT_STREQ(info.name, "WITH BLANK.TXT");  // kept whole
  EXPECT_EQ(info.type, -1);
  EXPECT_EQ(info.attributes, 0u);
  ASSERT_EQ(NextArchiveEntry(l, &info), 1);
  EXPECT_STREQ(info.name, "SUB/C.TXT");
  EXPECT_EQ(info.size, 5000u);
  EXPECT_EQ(info.packedSize, RawDeflate(kC).size());
  ASSERT_EQ(NextArchiveEntry(l, &info), 1);
  EXPECT_STREQ(info.name, "README.TXT");
  EXPECT_EQ(info.size, 11u);
  EXPECT_EQ(info.ratio, 100);
  EXPECT_EQ(info.day, 3);
  EXPECT_EQ(info.month, 11);
  EXPECT_EQ(info.year, 4);
  EXPECT_EQ(info.hour, 14);
  EXPECT_EQ(info.minute, 30);
  EXPECT_EQ(NextArchiveEntry(l, &info), 0);
  EXPECT_STREQ(info.name, "README.TXT");  // left alone at the end
  // Goes back to the start of the chain, so a listing can be walked again without reading the
  // archive.
  ASSERT_EQ(FirstArchiveEntry(l, &info), 1);
  EXPECT_STREQ(info.name, "OLD.TXT");
  EXPECT_EQ(FreeArchiveListing(l), 1);
  EXPECT_EQ(FreeArchiveListing(nullptr), 0);
  EXPECT_EQ(NextArchiveEntry(nullptr, &info), 0);
  EXPECT_EQ(FirstArchiveEntry(nullptr, &info), 0);
}

TEST(ArchiveAccess, MissingArchiveEmptyArchiveAndMissingKit) {
  Temp t;
  ArchiveEntryInfo info{};
  // The null result alone does not tell a missing archive from an empty one. The status does: -1
  // here, 0 for the empty ones below.
  EXPECT_EQ(ListArchive(t.Path("NONE.ZIP").c_str(), &info), nullptr);
  EXPECT_EQ(info.status, -1);
  EXPECT_EQ(GetModuleHandleA("LZAPI32.DLL"), nullptr);  // the kit was not even loaded

  // Without members the builder writes just the 22-byte end record. ZERO.ZIP below has no bytes at
  // all, and both count as empty.
  ziptest::ZipBuilder().Write(t.Path("EMPTY.ZIP"));
  // A value that is not expected back, so the 0 checked below must have been written by the call.
  info.status = 99;
  EXPECT_EQ(ListArchive(t.Path("EMPTY.ZIP").c_str(), &info), nullptr);
  EXPECT_EQ(info.status, 0);
  Write(t.Path("ZERO.ZIP"), "");
  info.status = 99;
  EXPECT_EQ(ListArchive(t.Path("ZERO.ZIP").c_str(), &info), nullptr);
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(GetModuleHandleA("LZAPI32.DLL"), nullptr);  // freed after every call

  WriteSample(t.Path("S.ZIP"));
  std::string before = Read(t.Path("S.ZIP"));
  Write(t.Path("NEW.TXT"), "n");
  // The name stays in force for later calls, so it has to be reset before the test ends.
  SetArchiveKitLibraryName("NO_SUCH_KIT.DLL");
  EXPECT_EQ(ListArchive(t.Path("S.ZIP").c_str(), &info), nullptr);
  EXPECT_EQ(info.status, kArchiveStatusNoKit);
  EXPECT_EQ(ExtractArchiveMember(nullptr, (t.Path("S.ZIP") + "/README.TXT").c_str(), t.Root().c_str(), 0), 0);
  EXPECT_EQ(DeleteArchiveMember(nullptr, (t.Path("S.ZIP") + "/README.TXT").c_str()), 0);
  EXPECT_EQ(AppendToArchive(nullptr, t.Path("NEW.TXT").c_str(), t.Path("S.ZIP").c_str()), 0);
  // The member is in the archive, yet the answer is 0: without the kit this result does not prove
  // that a member is absent.
  EXPECT_EQ(ArchiveMemberExists((t.Path("S.ZIP") + "/README.TXT").c_str()), 0);
  // Null brings back the usual kit, as the last check shows by finding the member again.
  SetArchiveKitLibraryName(nullptr);
  EXPECT_FALSE(Exists(t.Path("README.TXT")));
  EXPECT_EQ(Read(t.Path("S.ZIP")), before);
  EXPECT_EQ(ArchiveMemberExists((t.Path("S.ZIP") + "/README.TXT").c_str()), 1);
}

TEST(ArchiveAccess, ExtractDeleteAndAppend) {
  Temp t;
  std::string zip = t.Path("S.ZIP");
  WriteSample(zip);
  CreateDirectoryA(t.Path("OUT").c_str(), nullptr);

  // Member names match regardless of case. The target is an existing directory, so the file goes
  // inside it.
  EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/readme.txt").c_str(), t.Path("OUT").c_str(), 0), 1);
  EXPECT_EQ(Read(t.Path("OUT\\README.TXT")), "hello world");
  // FULL.BIN is not an existing directory, so the path is taken as the name of the output file.
  EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/SUB/C.TXT").c_str(), t.Path("FULL.BIN").c_str(), 0), 1);
  EXPECT_EQ(Read(t.Path("FULL.BIN")), kC);
  EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/SUB/C.TXT").c_str(), t.Path("OUT").c_str(), 0), 1);
  EXPECT_EQ(Read(t.Path("OUT\\C.TXT")), kC);  // into a directory under its own file name
  EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/NOPE.TXT").c_str(), t.Path("OUT").c_str(), 0), 0);
  EXPECT_EQ(ExtractArchiveMember(nullptr, zip.c_str(), t.Path("OUT").c_str(), 0), 0);  // no "/"

  EXPECT_EQ(ArchiveMemberExists((zip + "/sub/c.txt").c_str()), 1);
  // SUB is only the front part of a member's name, so it does not count as a member.
  EXPECT_EQ(ArchiveMemberExists((zip + "/SUB").c_str()), 0);
  EXPECT_EQ(ArchiveMemberExists(zip.c_str()), 0);

  // A member in a folder of the archive is deleted; the others keep their data.
  EXPECT_EQ(DeleteArchiveMember(nullptr, (zip + "/SUB/C.TXT").c_str()), 1);
  EXPECT_EQ(Members(zip), (std::set<std::string>{"README.TXT", "WITH BLANK.TXT", "OLD.TXT"}));
  EXPECT_EQ(DeleteArchiveMember(nullptr, (zip + "/SUB/C.TXT").c_str()), 0);
  // Extracting with the move flag takes the member away.
  EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/OLD.TXT").c_str(), t.Path("OUT").c_str(), 1), 1);
  EXPECT_EQ(Read(t.Path("OUT\\OLD.TXT")), "from 1995");
  EXPECT_EQ(Members(zip), (std::set<std::string>{"README.TXT", "WITH BLANK.TXT"}));
  EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/WITH BLANK.TXT").c_str(), t.Path("OUT").c_str(), 0), 1);
  EXPECT_EQ(Read(t.Path("OUT\\WITH BLANK.TXT")), "x");

  // Appending one file, then the same name again: the member is replaced.
  std::string big = Bytes(300000, 2);
  Write(t.Path("NEW.BIN"), big);
  EXPECT_EQ(AppendToArchive(nullptr, t.Path("NEW.BIN").c_str(), zip.c_str()), 1);
  Write(t.Path("NEW.BIN"), "second");
  EXPECT_EQ(AppendToArchive(nullptr, t.Path("NEW.BIN").c_str(), zip.c_str()), 1);
  EXPECT_EQ(Members(zip), (std::set<std::string>{"README.TXT", "WITH BLANK.TXT", "NEW.BIN"}));
  // Removing the source makes sure that the Read below sees the extracted file. Its content,
  // "second", shows which version the archive holds, which the set of names cannot.
  DeleteFileA(t.Path("NEW.BIN").c_str());
  EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/NEW.BIN").c_str(), t.Root().c_str(), 0), 1);
  EXPECT_EQ(Read(t.Path("NEW.BIN")), "second");
  // Checks that a member untouched by the deletes and appends still has its data after those
  // changes to the archive.
  EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/README.TXT").c_str(), t.Path("R2.TXT").c_str(), 0), 1);
  EXPECT_EQ(Read(t.Path("R2.TXT")), "hello world");

  // Appending a directory takes its whole tree, with folder names.
  CreateDirectoryA(t.Path("TREE").c_str(), nullptr);
  CreateDirectoryA(t.Path("TREE\\NESTED").c_str(), nullptr);
  Write(t.Path("TREE\\X.TXT"), "x1");
  Write(t.Path("TREE\\NESTED\\Y.TXT"), big);
  // T.ZIP does not exist yet, so the append creates it. Names are relative to TREE, without that
  // folder's own name, and use "/": NESTED/Y.TXT.
  EXPECT_EQ(AppendToArchive(nullptr, t.Path("TREE").c_str(), t.Path("T.ZIP").c_str()), 1);
  EXPECT_EQ(Members(t.Path("T.ZIP")), (std::set<std::string>{"X.TXT", "NESTED/Y.TXT"}));
  EXPECT_EQ(ExtractArchiveMember(nullptr, (t.Path("T.ZIP") + "/NESTED/Y.TXT").c_str(), t.Path("Y.OUT").c_str(), 0), 1);
  EXPECT_EQ(Read(t.Path("Y.OUT")), big);
  // No temporary files are left beside the archives.
  EXPECT_EQ(t.Files(), (std::set<std::string>{"FULL.BIN", "NEW.BIN", "R2.TXT", "S.ZIP", "T.ZIP", "Y.OUT"}));
}

TEST(ArchiveAccess, SplitPaths) {
  char a[MAX_PATH], m[MAX_PATH];
  // The first "/" divides the path; later ones belong to the member name, as in SUB/R.TXT.
  EXPECT_EQ(SplitArchivePath("C:\\D\\X.ZIP/SUB/R.TXT", a, m), 1);
  EXPECT_STREQ(a, "C:\\D\\X.ZIP");
  EXPECT_STREQ(m, "SUB/R.TXT");
  EXPECT_EQ(SplitArchivePath("C:\\D\\X.ZIP", a, m), 0);
  // A 300-character member name does not fit a MAX_PATH buffer of 260, and the split is refused
  // instead of cutting the name.
  std::string tooLong = "C:\\X.ZIP/" + std::string(300, 'm');
  EXPECT_EQ(SplitArchivePath(tooLong.c_str(), a, m), 0);
  EXPECT_EQ(SplitDirAndName("C:\\D\\F.TXT", a, m), 1);
  EXPECT_STREQ(a, "C:\\D");
  EXPECT_STREQ(m, "F.TXT");
  // Without a directory the result is 0, and the whole name lands in the first buffer while the
  // second is emptied.
  EXPECT_EQ(SplitDirAndName("F.TXT", a, m), 0);
  EXPECT_STREQ(a, "F.TXT");
  EXPECT_STREQ(m, "");
}

// Member names that climb with "..", name a drive or start at the root must be refused, both by
// the kit itself and through the access function, while an ordinary member of the same archive
// still extracts.
TEST(LzApiKit, UnsafeMemberNamesAreRefused) {
  Temp t;
  std::string zip = t.Path("EVIL.ZIP");
  ziptest::ZipBuilder()
      .Stored("../EVIL1.TXT", "e")
      .Stored("..\\EVIL2.TXT", "e")
      .Stored("C:EVIL3.TXT", "e")
      .Stored("/EVIL4.TXT", "e")
      .Stored("SUB/../../EVIL5.TXT", "e")
      .Stored("OK.TXT", "ok")
      .Write(zip);
  CreateDirectoryA(t.Path("OUT").c_str(), nullptr);
  Kit kit;
  for (const char* member : {"../EVIL1.TXT", "..\\EVIL2.TXT", "C:EVIL3.TXT", "/EVIL4.TXT", "SUB/../../EVIL5.TXT"}) {
    ArchiveRequest r = Request(zip, member, t.Path("OUT").c_str());
    EXPECT_EQ(kit.Extract(&r), kLaUnsafeName) << member;
    EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/" + member).c_str(), t.Path("OUT").c_str(), 0), 0) << member;
  }
  ArchiveRequest r = Request(zip, "OK.TXT", t.Path("OUT").c_str());
  EXPECT_EQ(kit.Extract(&r), kLaOk);
  EXPECT_EQ(t.Files("OUT"), (std::set<std::string>{"OK.TXT"}));
  // OUT lies directly under the Temp root, so a name that climbed one level, such as
  // SUB/../../EVIL5.TXT, would show up in this set.
  EXPECT_EQ(t.Files(), (std::set<std::string>{"EVIL.ZIP"}));

  // The file exists, so the pattern ..\OUT\A.TXT does lead to it. The refusal below is therefore
  // about the form of the pattern and not about a missing file.
  Write(t.Path("OUT\\A.TXT"), "a");
  for (const char* pattern : {"..\\OUT\\A.TXT", "C:A.TXT", "\\A.TXT"}) {
    ArchiveRequest a = Request(t.Path("NEW.ZIP"), pattern, t.Path("OUT").c_str());
    a.Options = kArchiveOptDefault | kArchiveOptOneFile;
    EXPECT_EQ(kit.Append(&a), kLaUnsafeName) << pattern;
  }
  EXPECT_FALSE(Exists(t.Path("NEW.ZIP")));
}

TEST(LzApiKit, OtherKindsAndDamagedArchivesAnswerAStatus) {
  Temp t;
  Write(t.Path("X.ARJ"), "\x60\xea not a zip");
  Write(t.Path("BAD.ZIP"), "this is not a zip archive at all");
  Write(t.Path("A.TXT"), "a");
  Kit kit;
  std::string buffer(1024, '\0');
  const struct {
    const char* archive;
    int status;
  } listRows[] = {{"X.ARJ", kLaKindNotSupported}, {"BAD.ZIP", kLaDamaged}, {"GONE.ZIP", kLaCannotOpen}};
  // List and Extract must agree on the status for the same archive. The request for Extract is
  // made only after List has run, because both share the kept texts.
  for (const auto& row : listRows) {
    ArchiveRequest r = Request(t.Path(row.archive));
    r.Listing = &buffer[0];
    r.ListingSize = 1024;
    EXPECT_EQ(kit.List(&r), row.status) << row.archive;
    ArchiveRequest x = Request(t.Path(row.archive), "A.TXT", t.Root().c_str());
    EXPECT_EQ(kit.Extract(&x), row.status) << row.archive;
  }
  // These archives do not exist yet, so the kind can only come from the file name. A refused
  // append must not leave an empty file behind.
  for (const char* kind : {"NEW.RAR", "NEW.TAR", "NEW.LZH", "NEW.ZOO", "NEW.ARC", "NEW.ARJ"}) {
    ArchiveRequest a = Request(t.Path(kind), "A.TXT", t.Root().c_str());
    a.Options = kArchiveOptDefault | kArchiveOptOneFile;
    EXPECT_EQ(kit.Append(&a), kLaKindNotSupported) << kind;
    EXPECT_FALSE(Exists(t.Path(kind))) << kind;
  }
  // Every status has a message; without an owner window it shows no box.
  for (int status = kLaBadRequest; status <= kLaNoFiles; ++status) {
    ArchiveRequest r = Request(t.Path("X.ARJ"), "A.TXT");
    EXPECT_EQ(kit.ErrMsg(status, &r), 1) << status;
  }
  // An unknown status answers 0, and the null request must be tolerated on that path.
  EXPECT_EQ(kit.ErrMsg(4242, nullptr), 0);
}

TEST(LzApiKit, DamagedMemberDataLeavesTheTargetAlone) {
  Temp t;
  std::string good = ziptest::ZipBuilder().Stored("S.TXT", "stored data").Bytes();
  std::string flipped = good;
  // The local header has 30 fixed bytes and the name S.TXT 5, so this is the fourth data byte: the
  // r of "stored" becomes R. The length stays right and only the checksum can tell.
  flipped[30 + 5 + 3] ^= 0x20;  // a byte of the stored data
  Write(t.Path("CRC.ZIP"), flipped);
  // The header gives the stored size truly as 40 but still promises 5000 unpacked bytes, so the
  // stream ends too early and the answer is kLaDamaged, not kLaChecksum.
  std::string cut = ziptest::ZipBuilder().Deflated("D.TXT", kC, RawDeflate(kC).substr(0, 40)).Bytes();
  Write(t.Path("CUT.ZIP"), cut);
  // Both targets exist beforehand with other content. They must survive a failed extraction, so
  // the kit may not overwrite a target before the member's data has proved good.
  Write(t.Path("S.TXT"), "keep me");
  Write(t.Path("D.TXT"), "keep me too");
  Kit kit;
  ArchiveRequest r = Request(t.Path("CRC.ZIP"), "S.TXT", t.Root().c_str());
  EXPECT_EQ(kit.Extract(&r), kLaChecksum);
  ArchiveRequest d = Request(t.Path("CUT.ZIP"), "D.TXT", t.Root().c_str());
  EXPECT_EQ(kit.Extract(&d), kLaDamaged);
  EXPECT_EQ(Read(t.Path("S.TXT")), "keep me");
  EXPECT_EQ(Read(t.Path("D.TXT")), "keep me too");
  EXPECT_EQ(t.Files(), (std::set<std::string>{"CRC.ZIP", "CUT.ZIP", "S.TXT", "D.TXT"}));
}

namespace {

// Serves as the owner object of an operation: the handler gets it back as a void pointer, records
// the calls in it and reads from it how to answer.
struct ProgressLog {
  std::vector<int> codes;
  std::vector<std::string> files;
  // Stays -1 if no call with code 3 arrives.
  int lastPercent = -1;
  int skipAt2 = 0;   // 1: skip the member, 2: stop
  bool stopAt4 = false;
};

// Counts calls for any owner, so a test compares it with a value taken earlier instead of a fixed
// number.
int HandlerCalls = 0;

// Returning 0 lets the operation go on and 2 stops it. The owner must be a ProgressLog, since the
// cast is unchecked.
int Handler(void* owner, int code, ArchiveRequest* r) {
  ++HandlerCalls;
  ProgressLog* log = static_cast<ProgressLog*>(owner);
  log->codes.push_back(code);
  if (code == 2) {
    log->files.push_back(r->CurrentFile ? r->CurrentFile : "");
    // Skipping works by emptying the name in the kit's own buffer while still returning 0.
    // Stopping sets the pointer to null and returns 2.
    if (log->skipAt2 == 1) r->CurrentFile[0] = 0;
    if (log->skipAt2 == 2) {
      r->CurrentFile = nullptr;
      return 2;
    }
  }
  if (code == 3) log->lastPercent = r->Percent;
  if (code == 4 && log->stopAt4) return 2;
  return 0;
}

}  // namespace

TEST(ArchiveAccess, ProgressReachesTheOperationsHandler) {
  Temp t;
  std::string zip = t.Path("S.ZIP");
  WriteSample(zip);
  SetArchiveProgressHandler(Handler);

  ProgressLog log;
  EXPECT_EQ(ExtractArchiveMember(&log, (zip + "/SUB/C.TXT").c_str(), t.Root().c_str(), 0), 1);
  // The number of code 3 calls is left open, so only a minimum is required. It also guards the
  // indexes below.
  ASSERT_GE(log.codes.size(), 4u);
  EXPECT_EQ(log.codes[0], 1);
  EXPECT_EQ(log.codes[1], 2);
  EXPECT_EQ(log.files, (std::vector<std::string>{"SUB/C.TXT"}));
  EXPECT_EQ(log.lastPercent, 100);
  EXPECT_EQ(log.codes.back(), 4);

  ProgressLog skip;
  skip.skipAt2 = 1;
  // A skipped member still counts as success, 1, although no file is written. The stopped
  // extraction below answers 0.
  EXPECT_EQ(ExtractArchiveMember(&skip, (zip + "/README.TXT").c_str(), t.Root().c_str(), 0), 1);
  EXPECT_FALSE(Exists(t.Path("README.TXT")));
  ProgressLog stop;
  stop.skipAt2 = 2;
  EXPECT_EQ(ExtractArchiveMember(&stop, (zip + "/README.TXT").c_str(), t.Root().c_str(), 0), 0);
  EXPECT_FALSE(Exists(t.Path("README.TXT")));

  // A cancelled append leaves the archive as it was, without leftovers.
  std::string before = Read(zip);
  Write(t.Path("BIG.BIN"), Bytes(600000, 4));
  ProgressLog cancel;
  // The stop comes at code 4, which ended the call sequence in the extraction above. Even then the
  // append must leave the archive byte for byte as it was.
  cancel.stopAt4 = true;
  EXPECT_EQ(AppendToArchive(&cancel, t.Path("BIG.BIN").c_str(), zip.c_str()), 0);
  EXPECT_EQ(Read(zip), before);
  EXPECT_EQ(t.Files(), (std::set<std::string>{"BIG.BIN", "C.TXT", "S.ZIP"}));

  // Without an owner object (dirops32's calls) the handler is not reached.
  int calls = HandlerCalls;
  // The handler is still set here, so it is the null owner alone that keeps the count unchanged.
  EXPECT_EQ(ExtractArchiveMember(nullptr, (zip + "/README.TXT").c_str(), t.Root().c_str(), 0), 1);
  EXPECT_EQ(HandlerCalls, calls);
  SetArchiveProgressHandler(nullptr);
}

TEST(ArchiveAccess, RequestDefaults) {
  // An arbitrary value that the test only compares with the field; it does not stand for a real
  // window.
  HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  SetArchiveOwnerWindow(owner);
  ArchiveRequest r;
  // Filling the record with a non-zero pattern makes the null checks below meaningful: a field
  // that InitArchiveRequest skipped would still hold 0xCC bytes.
  std::memset(&r, 0xCC, sizeof r);
  InitArchiveRequest(&r);
  EXPECT_EQ(r.RecordSize, sizeof(ArchiveRequest));
  EXPECT_EQ(r.OwnerWindow, owner);
  EXPECT_EQ(r.Options, 0x200u);
  EXPECT_EQ(r.Callback, &ArchiveProgress);
  EXPECT_EQ(r.Listing, nullptr);
  EXPECT_EQ(r.OwnerObject, nullptr);
  // With no owner object in the record, the callback has nobody to report to and answers 0, which
  // means go on.
  EXPECT_EQ(ArchiveProgress(3, &r), 0);
  SetArchiveOwnerWindow(nullptr);
}

// The owners of item ID lists and COM references: list arithmetic on
// hand-made lists, copies that own their own block, and references that
// come back to where they started.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <cstring>
#include <utility>
#include <string>
#include <vector>
#include "base/Handles.h"

namespace {

// A list built from ids given as strings of data bytes ("" gives the lone
// terminator), owned by a TPidl.
TPidl Make(const std::vector<std::string>& ids) {
  // Two bytes for the terminator, then a two-byte length in front of each id: "ab" and "cde" need
  // 2 + 4 + 5 = 11.
  UINT size = 2;
  for (const std::string& id : ids) size += static_cast<UINT>(id.size()) + 2;
  LPITEMIDLIST block = TPidl::Alloc(size);
  TPidl owner(block);
  // The loop writes only the ids, so the closing zero length has to come from the block as Alloc
  // returns it.
  BYTE* at = reinterpret_cast<BYTE*>(block);
  for (const std::string& id : ids) {
    // The length counts its own two bytes, so adding it to the position lands on the next id.
    USHORT cb = static_cast<USHORT>(id.size() + 2);
    std::memcpy(at, &cb, 2);
    std::memcpy(at + 2, id.data(), id.size());
    at += cb;
  }
  return owner;
}

// The ids of a list as strings, "<none>" for no list.
std::vector<std::string> Ids(const TPidl& pidl) {
  std::vector<std::string> out;
  if (!pidl) return {"<none>"};
  const BYTE* at = reinterpret_cast<const BYTE*>(pidl.get());
  // The comma loads the length and then tests it, so a zero length ends the loop. It is copied
  // with memcpy because an id of odd size puts the next length at an odd address. A stored 5 means
  // three data bytes.
  for (USHORT cb; std::memcpy(&cb, at, 2), cb; at += cb) out.emplace_back(reinterpret_cast<const char*>(at + 2), cb - 2);
  return out;
}

using Ids_t = std::vector<std::string>;

}  // namespace

TEST(ShellOwners, ListArithmeticOnHandMadeLists) {
  // Counts are compared with this starting value, so blocks alive before the test don't matter.
  const long livePidls = LivePidlCount();
  struct Row {
    Ids_t list;
    int count;
    UINT size;
    Ids_t last;
    Ids_t stripped;
  };
  const Ids_t none{"<none>"};
  // Stripping a single id gives no list at all, not a lone terminator.
  const Row rows[] = {
      {{}, 0, 2, {}, none},  // the desktop: a lone terminator, its own last item
      {{"a"}, 1, 5, {"a"}, none},
      {{"ab", "cde"}, 2, 11, {"cde"}, {"ab"}},
      {{"x", "yy", "zzz"}, 3, 14, {"zzz"}, {"x", "yy"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    TPidl pidl = Make(row.list);
    EXPECT_EQ(pidl.GetItemCount(), row.count);
    EXPECT_EQ(pidl.GetSize(), row.size);
    EXPECT_EQ(Ids(pidl.GetLastItem()), row.last);
    EXPECT_EQ(Ids(pidl.StripLastItem()), row.stripped);
    TPidl copy(pidl);
    EXPECT_NE(copy.get(), pidl.get());
    EXPECT_EQ(Ids(copy), row.list);
  }
  EXPECT_EQ(Ids(TPidl()), none);
  EXPECT_EQ(TPidl().GetItemCount(), 0);
  EXPECT_EQ(TPidl().GetSize(), 2u) << "no list counts the terminator it would need";
  EXPECT_EQ(TPidl::GetSize(nullptr), 2u);
  EXPECT_EQ(Ids(TPidl::GetLastItem(nullptr)), none);
  EXPECT_EQ(LivePidlCount(), livePidls);
}

TEST(ShellOwners, ConcatJoinsListsAndAnEmptyFirstGivesTheSecond) {
  const long livePidls = LivePidlCount();
  {
    TPidl ab = Make({"a", "bb"}), c = Make({"ccc"}), terminator = Make({});
    EXPECT_EQ(Ids(TPidl::Concat(ab.get(), c.get())), (Ids_t{"a", "bb", "ccc"}));
    EXPECT_EQ(Ids(TPidl::Concat(nullptr, c.get())), (Ids_t{"ccc"}));
    // A lone terminator in front behaves like null: the result is the second list alone.
    EXPECT_EQ(Ids(TPidl::Concat(terminator.get(), c.get())), (Ids_t{"ccc"}));
    EXPECT_EQ(Ids(TPidl::Concat(ab.get(), terminator.get())), (Ids_t{"a", "bb"}));
    EXPECT_EQ(Ids(TPidl::Concat(ab.get(), nullptr)), (Ids_t{"a", "bb"}));
    EXPECT_EQ(Ids(TPidl::Concat(nullptr, nullptr)), (Ids_t{"<none>"}));
    // 2 for one terminator plus 3 + 4 + 5 for the ids; the terminator of the first list is not
    // kept.
    EXPECT_EQ(TPidl::Concat(ab.get(), c.get()).GetSize(), 14u);
    // The joined lists were temporaries, gone at the end of their statements, so just the three
    // named lists remain.
    EXPECT_EQ(LivePidlCount(), livePidls + 3);
  }
  EXPECT_EQ(LivePidlCount(), livePidls);
}

TEST(ShellOwners, AssignmentCopiesMovesAndKeepsItselfWhole) {
  const long livePidls = LivePidlCount();
  {
    TPidl a = Make({"one"}), b = Make({"two", "three"});
    a = b;
    EXPECT_EQ(Ids(a), (Ids_t{"two", "three"}));
    EXPECT_NE(a.get(), b.get());
    LPITEMIDLIST before = a.get();
    TPidl& self = a;
    // Freeing the old block before copying would destroy the source here, so the block must stay
    // the same one.
    a = self;
    EXPECT_EQ(a.get(), before);
    TPidl moved(std::move(b));
    EXPECT_FALSE(b);
    EXPECT_EQ(Ids(moved), (Ids_t{"two", "three"}));
    // The move handed over the block without a copy: a and moved own one each, b none.
    EXPECT_EQ(LivePidlCount(), livePidls + 2);
    // release takes the block out of the live count at once, so the later Free of the raw pointer
    // doesn't lower it again.
    LPITEMIDLIST given = moved.release();
    EXPECT_EQ(LivePidlCount(), livePidls + 1);
    TPidl::Free(given);
  }
  EXPECT_EQ(LivePidlCount(), livePidls);
}

TEST(ShellOwners, ReferencesAreAddedByCopiesAndGivenBackByEveryOwner) {
  const long liveRefs = LiveComRefCount();
  TComRef<IMalloc> malloc;
  ASSERT_EQ(SHGetMalloc(malloc.OutPtr()), S_OK);
  {
    TComRef<IMalloc> copy(malloc), assigned;
    assigned = copy;
    EXPECT_EQ(copy.get(), malloc.get());
    // One reference each for malloc, copy and assigned.
    EXPECT_EQ(LiveComRefCount(), liveRefs + 3);
    TComRef<IMalloc> moved(std::move(copy));
    EXPECT_FALSE(copy);
    EXPECT_EQ(LiveComRefCount(), liveRefs + 3);
    assigned.reset();
    EXPECT_EQ(LiveComRefCount(), liveRefs + 2);
  }
  EXPECT_EQ(LiveComRefCount(), liveRefs + 1);
  // Asking for the out pointer again gives back the reference held so far, which leaves the owner
  // empty. The reset after it finds nothing to release.
  malloc.OutPtr();
  EXPECT_FALSE(malloc);
  malloc.reset();
  EXPECT_EQ(LiveComRefCount(), liveRefs);
}

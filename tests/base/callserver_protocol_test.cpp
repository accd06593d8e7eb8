// The call server's wire record: replies packed into the message answer and
// window handles in both of their fields.
#include <gtest/gtest.h>
#include <windows.h>
#include "base/CallServerProtocol.h"

namespace {

TEST(CallServerProtocol, RepliesAndWindowsSurviveTheWire) {
  struct Case {
    const char* what;
    uint32_t argument;
    int8_t r1, r2, r3;
  } cases[] = {
      {"percentages", 1, 42, 87, 99},
      {"negative bytes stay negative", 0xFFFFFFFFu, -1, -128, 127},
      {"all zero still counts as answered", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    HelperServerRequest server = HelperRequest(HELPER_FN_FREE_RESOURCES);
    server.argument = c.argument;
    server.result1 = c.r1;
    server.result2 = c.r2;
    server.result3 = c.r3;
    LRESULT answer = HelperReplyEncode(server);
    EXPECT_NE(answer, 0) << c.what;
    HelperServerRequest client = HelperRequest(HELPER_FN_FREE_RESOURCES);
    ASSERT_TRUE(HelperReplyDecode(answer, client)) << c.what;
    EXPECT_EQ(client.argument, c.argument) << c.what;
    EXPECT_EQ(client.result1, c.r1) << c.what;
    EXPECT_EQ(client.result2, c.r2) << c.what;
    EXPECT_EQ(client.result3, c.r3) << c.what;
  }
  HelperServerRequest r = HelperRequest(HELPER_FN_FREE_RESOURCES);
  EXPECT_FALSE(HelperReplyDecode(0, r)) << "a refused request decoded as a reply";
  EXPECT_FALSE(HelperReplyDecode(1, r)) << "a bare nonzero answer decoded as a reply";

  // A window handle: 32 bits at 516, whole at 528; a peer that sends only
  // the 32-bit argument gets it sign-extended.
  for (uintptr_t v : {uintptr_t(0x0001002Cu), uintptr_t(0xFFFFFFFFFFFF8004ull)}) {
    HWND w = reinterpret_cast<HWND>(v);
    HelperServerRequest q = HelperRequest(HELPER_FN_ACTIVATE_WINDOW);
    HelperRequestSetWindow(q, w);
    EXPECT_EQ(q.argument, static_cast<uint32_t>(v));
    EXPECT_EQ(HelperRequestWindow(q), w);
    q.window64 = 0;
    EXPECT_EQ(HelperRequestWindow(q), w) << "32-bit only";
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[2], 2) << "function number little-endian at offset 2";
}

}  // namespace

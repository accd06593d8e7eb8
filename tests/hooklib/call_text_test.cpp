// Calling functions of a test library by name with their arguments as text.
#include <gtest/gtest.h>
#include <cstring>
#include "HookTestSupport.h"

namespace {

const char kLibrary[] = "qlcalltest.dll";

// Keeps the test library loaded across the calls (each call loads and frees
// it once more), so what a call left behind can be read afterwards.
class CallText : public ::testing::Test {
protected:
  // The pointers lead to the library's static arrays, so fetching them once is enough: each
  // capturing call overwrites the same places. They hold only while lib_ is loaded. calls_ is the
  // function itself and has to be called for the current count.
  void SetUp() override {
    lib_ = LoadLibraryA(kLibrary);
    ASSERT_NE(lib_, nullptr);
    slots_ = Get<const uint64_t* (*)()>("LastSlots")();
    doubles_ = Get<const double* (*)()>("LastDoubles")();
    ints_ = Get<const int64_t* (*)()>("LastInts")();
    text_ = Get<const char* (*)()>("LastText")();
    calls_ = Get<int (*)()>("CallCount");
  }
  void TearDown() override { FreeLibrary(lib_); }
  template <typename F>
  F Get(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib_, name)));
  }
  // Returns the library's status code; the called function's own value goes to *result.
  int Call(const char* function, const char* text, int32_t* result) {
    return _CallDLLFunctionText(result, kLibrary, function, text);
  }
  HMODULE lib_ = nullptr;
  const uint64_t* slots_ = nullptr;
  const double* doubles_ = nullptr;
  const int64_t* ints_ = nullptr;
  const char* text_ = nullptr;
  int (*calls_)() = nullptr;
};

// Gives the sign-extended 64-bit slot value: -12 becomes 0xFFFFFFFFFFFFFFF4.
uint64_t Signed(int64_t v) { return static_cast<uint64_t>(v); }

// Integer-valued arguments, each row a text and the slots it must give.
struct IntCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* text;
  // Only this many slots are compared one by one; CaptureEight stores eight whatever the text
  // held.
  int count;
  uint64_t slots[8];
};

// Some rows worked out: 1:2:3 keeps 2 as the high part, 2 * 65536 + 3 = 131075. The byte 0xE9 is
// 233, as a signed char 233 - 256 = -23. 4294967295 has all 32 low bits set and so arrives as -1,
// while 0x100000001 loses its top bit and leaves 1. A word such as @nothing takes up no slot, so
// the 2 after it is the second argument.
const IntCase kIntCases[] = {
    {"decimal_and_negative", "12 -12", 2, {12, Signed(-12)}},
    {"hex_lower_and_upper_digits", "0x1F 0xff 0xAbC", 3, {31, 255, 0xABC}},
    {"high_colon_low", "1:2 0x1:2 0x10:0x20", 3, {65538, 65538, 0x100000}},
    {"second_colon_drops_first_high", "1:2:3", 1, {(2u << 16) | 3}},
    {"negative_pair", "-1:0", 1, {Signed(-65536)}},
    {"number_ends_at_other_character", "12abc 7;8", 2, {12, 7}},
    {"character", "'A 'z", 2, {65, 122}},
    {"character_blank", "' ' 'x", 2, {32, 120}},
    {"character_of_code_above_127_is_negative", "'\xE9", 1, {Signed(-23)}},
    {"bufsize", "@bufsize", 1, {1024}},
    {"unknown_at_word_gives_no_argument", "1 @nothing 2 @", 2, {1, 2}},
    {"blanks_around_and_between", "  5    6  ", 2, {5, 6}},
    {"eight_arguments_registers_and_stack", "1 2 3 4 5 6 7 8", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"wraps_to_32_bits", "4294967295 0x100000001", 2, {Signed(-1), 1}},
};

// Adds the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base beside the one from CallText.
class CallTextInts : public CallText, public ::testing::WithParamInterface<IntCase> {};

TEST_P(CallTextInts, ArgumentsReachTheFunction) {
  const IntCase& c = GetParam();
  // Compared with the count afterwards, this shows that the function ran exactly once and the
  // slots are not left from an earlier call.
  int before = calls_();
  int32_t result = -1;
  ASSERT_EQ(Call("CaptureEight", c.text, &result), 0);
  EXPECT_EQ(calls_(), before + 1);
  for (int i = 0; i < c.count; ++i) EXPECT_EQ(slots_[i], c.slots[i]) << "argument " << i;
  // CaptureEight returns a + b. In rows with one argument slots[1] is 0, so this also requires the
  // second parameter, which the text did not give, to arrive as 0.
  EXPECT_EQ(result, static_cast<int32_t>(c.slots[0] + c.slots[1]));
}

INSTANTIATE_TEST_SUITE_P(Texts, CallTextInts, ::testing::ValuesIn(kIntCases),
                         [](const ::testing::TestParamInfo<IntCase>& i) { return std::string(i.param.name); });

TEST_F(CallText, AnEmptyTextCallsWithoutArguments) {
  // The cast of nullptr is needed: without it the list would mix nullptr_t with const char* and
  // have no single element type.
  for (const char* text : {static_cast<const char*>(""), "   ", static_cast<const char*>(nullptr)}) {
    int32_t result = 0;
    EXPECT_EQ(Call("NoArguments", text, &result), 0);
    EXPECT_EQ(result, 42);
  }
}

TEST_F(CallText, QuotedTextsAndBareWordsArePassedAsTexts) {
  struct Row {
    const char* text;
    const char* seen;
  } rows[] = {
      {"\"two words\"", "two words"},
      {"\"unclosed to the end", "unclosed to the end"},
      {"\"\"", ""},
      {"word", "word"},
      {"C:\\path\\file.txt", "C:\\path\\file.txt"},
      {"abc\xE9rest", "abc"},   // cut at a character of code 128 or more
      {"tab\tafter", "tab"},
  };
  for (const Row& r : rows) {
    int32_t result = -1;
    ASSERT_EQ(Call("TextLength", r.text, &result), 0) << r.text;
    EXPECT_STREQ(text_, r.seen) << r.text;
    // TextLength measures the text it was passed, while text_ is its copy; "two words" must give
    // 9, and the text cut after "abc" must give 3.
    EXPECT_EQ(result, static_cast<int32_t>(std::strlen(r.seen))) << r.text;
  }
}

TEST_F(CallText, QuotedTextAmongNumbers) {
  int32_t result = 0;
  ASSERT_EQ(Call("NumbersAroundText", "12 -12 0x1F \"two words\" 9", &result), 0);
  EXPECT_EQ(ints_[0], 12);
  EXPECT_EQ(ints_[1], -12);
  EXPECT_EQ(ints_[2], 31);
  EXPECT_STREQ(text_, "two words");
  // The 9 is the fifth argument but the fourth integer: the function keeps the text apart from
  // ints_.
  EXPECT_EQ(ints_[3], 9);
}

TEST_F(CallText, FloatingPointNumbersReachDoubleParameters) {
  int32_t result = 0;
  // Doubles in register places 1 and 3 and on the stack (place 5), integers between.
  ASSERT_EQ(Call("MixedNumbers", "2.5 -7 -0.125 0x10 1.5e2 99", &result), 0);
  EXPECT_EQ(doubles_[0], 2.5);
  EXPECT_EQ(doubles_[1], -0.125);
  EXPECT_EQ(doubles_[2], 150.0);
  EXPECT_EQ(ints_[0], -7);
  EXPECT_EQ(ints_[1], 16);
  EXPECT_EQ(ints_[2], 99);
  // 25 - 1.25 + 1500 = 1523.75, which the cast truncates to 1523, as the library function does.
  EXPECT_EQ(result, static_cast<int32_t>(2.5 * 10 - 0.125 * 10 + 150.0 * 10));
  ASSERT_EQ(Call("MixedNumbers", "0.1 0 12.75e-2 0 -3. 0", &result), 0);
  // 0.1 has no exact binary form, so equality requires the text to be converted to the same double
  // as the compiler's literal. The other two texts cover a negative exponent and a point with no
  // digits after it.
  EXPECT_EQ(doubles_[0], 0.1);
  EXPECT_EQ(doubles_[1], 0.1275);
  EXPECT_EQ(doubles_[2], -3.0);
}

TEST_F(CallText, BufferIsFilledByTheFunctionAndKeptAfterwards) {
  char* buffer = static_cast<char*>(_GetBufferAddress());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(_GetBufferSize(), 1024);
  int32_t result = 0;
  ASSERT_EQ(Call("FillBuffer", "@buf @bufsize", &result), 0);
  // FillBuffer returns the size it was given, so this is the value that @bufsize passed.
  EXPECT_EQ(result, 1024);
  EXPECT_STREQ(buffer, "filled by the library");
  // It stays until the next call that passes it.
  ASSERT_EQ(Call("NoArguments", "", &result), 0);
  EXPECT_STREQ(static_cast<char*>(_GetBufferAddress()), "filled by the library");
}

TEST_F(CallText, TwentyArgumentsAreTheMost) {
  int32_t result = 0;
  std::string text;
  // 24 numbers are four more than a call can pass; it must still succeed and deliver 1 to 20 in
  // order.
  for (int i = 1; i <= 24; ++i) text += std::to_string(i) + " ";
  ASSERT_EQ(Call("CaptureTwenty", text.c_str(), &result), 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(slots_[i], static_cast<uint64_t>(i + 1)) << i;
}

TEST_F(CallText, StatusCodesForFailures) {
  // A marker that none of the functions below returns (they give 42 and 6), so a result still
  // equal to it was not written. The statuses are 0 for a finished call, 1 for a missing library,
  // 2 for a missing function and 3 for an exception that leaves the function.
  const int32_t untouched = 0x5a5a5a5a;
  struct Row {
    const char* name;
    const char* library;
    const char* function;
    int status;
    bool resultWritten;
  } rows[] = {
      {"ordinary call", kLibrary, "NoArguments", 0, true},
      {"own exception handled inside", kLibrary, "CatchesOwnException", 0, true},
      {"missing library", "no-such-library-here.dll", "NoArguments", 1, false},
      {"missing function", kLibrary, "NoSuchFunction", 2, false},
      {"access violation", kLibrary, "ReadsNull", 3, false},
      {"raised exception", kLibrary, "RaisesException", 3, false},
  };
  for (const Row& r : rows) {
    int32_t result = untouched;
    EXPECT_EQ(_CallDLLFunctionText(&result, r.library, r.function, ""), r.status) << r.name;
    EXPECT_EQ(result != untouched, r.resultWritten) << r.name;
  }
  // The calls after an exception still work.
  int32_t result = 0;
  EXPECT_EQ(Call("NoArguments", "", &result), 0);
  EXPECT_EQ(result, 42);
}

TEST(CallTextLoading, TheLibraryIsNotLeftLoaded) {
  // This test does without the CallText fixture, whose own LoadLibraryA would keep the module
  // loaded and hide a missing release.
  ASSERT_EQ(GetModuleHandleA(kLibrary), nullptr);
  int32_t result = 0;
  EXPECT_EQ(_CallDLLFunctionText(&result, kLibrary, "NoSuchFunction", ""), 2);
  EXPECT_EQ(GetModuleHandleA(kLibrary), nullptr);
  EXPECT_EQ(_CallDLLFunctionText(&result, kLibrary, "ReadsNull", ""), 3);
  // The library has to be released on the exception path too, not only after an ordinary return.
  EXPECT_EQ(GetModuleHandleA(kLibrary), nullptr);
  EXPECT_EQ(_CallDLLFunctionText(&result, kLibrary, "WideResult", ""), 0);
  // WideResult returns 0x1234567800000009; the upper half does not fit the int32_t, and 9 is left.
  EXPECT_EQ(result, 9) << "the low 32 bits of the result";
  EXPECT_EQ(GetModuleHandleA(kLibrary), nullptr);
}

}  // namespace

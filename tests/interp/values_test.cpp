// Values, their conversions and print formats, the operators, records and
// arrays.
#include <gtest/gtest.h>
#include "interp/Aggregates.h"
#include "interp/Operators.h"
#include "tests/interp/InterpTestSupport.h"
#include <cmath>
#include <functional>
#include <limits>

using namespace interptest;

namespace {

// "type:text" of a value (variants unwrapped); "none" for no value.
std::string Show(Value* v) {
  if (!v) return "none";
  if (v->type == kTypeVariant) {
    // One level is unwrapped, so a variant inside a variant would be shown by its own type name.
    Value* inner = static_cast<VariantValue*>(v)->content.get();
    if (!inner) return "variant:empty";
    v = inner;
  }
  const char* t = v->GetText();
  // A null text is replaced first, because adding a null char pointer to a std::string is
  // undefined.
  return std::string(v->TypeName()) + ":" + (t ? t : "(null)");
}

std::string Printed(Value* v) {
  // The capture has to exist before Print runs, and its text is taken before it goes out of scope.
  ConsoleCapture console;
  v->Print();
  return console.Take();
}

// The first parameter is the result slot, passed by reference so that an operator can put a new
// value there. The operands are borrowed pointers.
typedef std::function<void(ValueRef&, Value*, Value*)> Operator;

// The slot starts out holding the left operand itself, so comparing pointers afterwards tells
// whether the operator replaced it. "a" - 1 leaves it alone and gives "left string:a", while 7 / 2
// gives plain "integer:3". The caller's references keep both operands alive while the slot
// changes.
std::string Apply(const Operator& op, const ValueRef& left, const ValueRef& right) {
  ValueRef result = left;
  op(result, left.get(), right.get());
  if (result.get() == left.get()) return "left " + Show(result.get());
  return Show(result.get());
}

// Drops the returned status so that arithmetic fits the table. A test that needs the status calls
// the operator directly, as the division by zero test does.
Operator Arith(OperatorStatus (*f)(ValueRef&, Value*, Value*)) {
  return [f](ValueRef& r, Value* a, Value* b) { f(r, a, b); };
}

}  // namespace

TEST(Values, ConversionsOnSettingAndReading) {
  ValueRef i = NewInteger(0);
  // The fraction is cut towards zero: rounding down would turn -2.9 into -3, not -2.
  i->SetFloat(2.9f);
  EXPECT_EQ(2, i->GetLong());
  i->SetFloat(-2.9f);
  EXPECT_EQ(-2, i->GetLong());
  // out of range floats clamp, not-a-number gives 0
  i->SetFloat(1e20f);
  EXPECT_EQ(2147483647, i->GetLong());
  i->SetFloat(-1e20f);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant.
  EXPECT_EQ(-2147483647 - 1, i->GetLong());
  i->SetFloat(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(0, i->GetLong());
  // Leading blanks and a sign are accepted and reading ends at the first character that is no
  // digit. Text without a leading number gives 0.
  i->SetText("  -12abc");
  EXPECT_EQ(-12, i->GetLong());
  i->SetText("abc");
  EXPECT_EQ(0, i->GetLong());

  ValueRef s = NewString("");
  // A string takes a float as its whole part, so the .5 is already lost when the value is read
  // back as 1.0.
  s->SetFloat(1.5f);
  EXPECT_STREQ("1", s->GetText());
  EXPECT_EQ(1.0f, s->GetFloat());
  s->SetLong(-7);
  EXPECT_STREQ("-7", s->GetText());

  ValueRef f = NewFloat(0);
  // The exponent counts, 2.5e1 being 25, and the trailing x is ignored. Reading the text back
  // gives six decimals.
  f->SetText("2.5e1x");
  EXPECT_EQ(25.0f, f->GetFloat());
  EXPECT_STREQ("25.000000", f->GetText());
  f->SetFloat(-2.9f);
  EXPECT_EQ(-2, f->GetLong());

  // A variant takes the type of what is set or assigned.
  ValueRef v = NewVariant();
  v->SetInt(5);
  EXPECT_EQ("integer:5", Show(v.get()));
  v->SetText("x");
  EXPECT_EQ("string:x", Show(v.get()));
  v->Assign(NewFloat(1.5f).get());
  EXPECT_EQ("float:1.500000", Show(v.get()));
  v->Assign(NewLong(3).get());
  EXPECT_EQ("long:3", Show(v.get()));
  // Assigning an empty variant empties the target; the long 3 does not survive.
  v->Assign(NewVariant().get());
  EXPECT_EQ("variant:empty", Show(v.get()));

  // An assignment keeps the target's type.
  ValueRef n = NewInteger(1);
  n->Assign(NewString("42 apples").get());
  EXPECT_EQ("integer:42", Show(n.get()));
  ValueRef l = NewLong(1);
  l->Assign(NewFloat(-3.7f).get());
  EXPECT_EQ("long:-3", Show(l.get()));
}

TEST(Values, TruthAndSizes) {
  // Negative zero compares equal to zero and is false. 0.5 is true, so truth here is not taken
  // from the whole part, unlike the operands of "and" in the operator table.
  EXPECT_FALSE(NewFloat(-0.0f)->IsTrue());
  EXPECT_TRUE(NewFloat(0.5f)->IsTrue());
  // A string's truth depends on having characters, not on its number, so "0" is true.
  EXPECT_TRUE(NewString("0")->IsTrue());
  EXPECT_FALSE(NewString("")->IsTrue());
  EXPECT_FALSE(NewVariant()->IsTrue());
  EXPECT_TRUE(NewVariant(NewInteger(-1))->IsTrue());

  ValueRef fixed = NewString("");
  fixed->AsString()->MakeFixed(8);
  EXPECT_EQ(8u, fixed->ByteSize());
  fixed->SetText("abc");
  EXPECT_EQ(8u, fixed->ByteSize());
  // Three characters and the ending zero make 4 bytes, yet an empty string without a fixed length
  // counts 0, not 1.
  EXPECT_EQ(4u, NewString("abc")->ByteSize());
  EXPECT_EQ(0u, NewString("")->ByteSize());
  EXPECT_EQ(4u, NewInteger(1)->ByteSize());
  EXPECT_EQ(0u, NewVariant()->ByteSize());
}

TEST(Values, FixedLengthStringKeepsItsBuffer) {
  ValueRef s = NewString("");
  s->AsString()->MakeFixed(4);
  s->SetText("abcdefgh");  // cut to 3 characters and a zero
  EXPECT_STREQ("abc", s->GetText());
  EXPECT_EQ(4u, s->ByteSize());
  s->SetLong(123456);
  EXPECT_STREQ("123", s->GetText());
  // The filler shows how far Serialise writes: the fifth byte must still be 0xEE afterwards.
  uint8_t bytes[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  // Replaces "123" with a shorter text; the comparison below also requires the old "3" in the
  // third byte to have been cleared.
  s->SetText("x");
  // Serialise returns the position just after its last byte, which lets values be written one
  // behind another.
  EXPECT_EQ(bytes + 4, s->Serialise(bytes));
  EXPECT_EQ(0, memcmp(bytes, "x\0\0\0\xEE", 5));
  ValueRef copy = s->Clone();
  EXPECT_EQ(4u, copy->ByteSize());
  EXPECT_STREQ("x", copy->GetText());
}

TEST(Values, PrintFormats) {
  EXPECT_EQ("integer: 7", Printed(NewInteger(7).get()));
  EXPECT_EQ("long: -1", Printed(NewLong(-1).get()));
  EXPECT_EQ("float: 2.500000", Printed(NewFloat(2.5f).get()));
  // The percent sign must come out unchanged, so the text cannot serve as a printf format.
  EXPECT_EQ("string: a%sb", Printed(NewString("a%sb").get()));
  EXPECT_EQ("NIL", Printed(NewVariant().get()));
  EXPECT_EQ("integer: 3", Printed(NewVariant(NewInteger(3)).get()));
}

// The left operand decides the type of an arithmetic result: 7.0 / 2 is float 3.5, but 7 / 2.0 is
// integer 3. Integer overflow wraps, so 65536 * 65536, which is 2 to the power 32, leaves 0. Rows
// beginning with "left" are combinations that leave the result slot untouched.
TEST(Operators, TableOfResults) {
  const Operator add = Arith(Add), sub = Arith(Subtract), mul = Arith(Multiply), div = Arith(Divide);
  const Operator eq = Equal, ne = NotEqual, gt = Greater, lt = Less, le = LessEqual, ge = GreaterEqual;
  // These give 0 or 1 rather than combined bits: 2 and 3 is 1, not 2. Operands count as whole
  // numbers, so 0.5 acts as 0. For xor the values themselves matter: 2 xor 3 is 1 although both
  // are nonzero, and 2 xor 2 is 0.
  const Operator land = LogicalAnd, lor = LogicalOr, lxor = LogicalXor;
  const struct {
    const char* what;
    Operator op;
    ValueRef left, right;
    const char* result;
  } rows[] = {
      {"7 / 2", div, NewInteger(7), NewInteger(2), "integer:3"},
      {"-7 / 2", div, NewInteger(-7), NewInteger(2), "integer:-3"},
      {"7.0 / 2", div, NewFloat(7), NewInteger(2), "float:3.500000"},
      {"7 / 2.0", div, NewInteger(7), NewFloat(2), "integer:3"},
      {"long 7 / 2", div, NewLong(7), NewInteger(2), "long:3"},
      {"-2147483648 / -1", div, NewLong(-2147483647 - 1), NewInteger(-1), "long:-2147483648"},
      {"\"ab\" + 1", add, NewString("ab"), NewInteger(1), "string:ab1"},
      {"1 + \"2\"", add, NewInteger(1), NewString("2"), "integer:3"},
      {"\"a\" - 1", sub, NewString("a"), NewInteger(1), "left string:a"},
      {"2147483647 + 1", add, NewInteger(2147483647), NewInteger(1), "integer:-2147483648"},
      {"-2147483648 - 1", sub, NewLong(-2147483647 - 1), NewInteger(1), "long:2147483647"},
      {"65536 * 65536", mul, NewInteger(65536), NewInteger(65536), "integer:0"},
      {"1.5 * 2", mul, NewFloat(1.5f), NewInteger(2), "float:3.000000"},
      {"variant 5 + 1", add, NewVariant(NewInteger(5)), NewInteger(1), "integer:6"},
      {"empty variant + 1", add, NewVariant(), NewInteger(1), "left variant:empty"},
      {"\"abc\" = \"abc\"", eq, NewString("abc"), NewString("abc"), "integer:1"},
      {"\"abc\" = \"ABC\"", eq, NewString("abc"), NewString("ABC"), "integer:0"},
      {"1 = \"1\"", eq, NewInteger(1), NewString("1"), "integer:1"},
      {"\"1\" = 1", eq, NewString("1"), NewInteger(1), "integer:1"},
      {"variant 5 = 5", eq, NewVariant(NewInteger(5)), NewInteger(5), "integer:1"},
      {"\"a\" <> \"b\"", ne, NewString("a"), NewString("b"), "integer:1"},
      {"5 <> 5", ne, NewInteger(5), NewInteger(5), "integer:0"},
      {"1.5 > 1", gt, NewFloat(1.5f), NewInteger(1), "integer:1"},
      {"\"s\" > 1", gt, NewString("s"), NewInteger(1), "left string:s"},
      {"-1 < 0", lt, NewInteger(-1), NewInteger(0), "integer:1"},
      {"2 <= 2", le, NewInteger(2), NewInteger(2), "integer:1"},
      {"1 >= 2", ge, NewInteger(1), NewInteger(2), "integer:0"},
      {"2 xor 3", lxor, NewInteger(2), NewInteger(3), "integer:1"},
      {"2 xor 2", lxor, NewInteger(2), NewInteger(2), "integer:0"},
      {"2 and 3", land, NewInteger(2), NewInteger(3), "integer:1"},
      {"0 or 0", lor, NewInteger(0), NewInteger(0), "integer:0"},
      {"0 or 1", lor, NewInteger(0), NewInteger(1), "integer:1"},
      {"0.5 and 1", land, NewFloat(0.5f), NewInteger(1), "integer:0"},
  };
  // The expected text is compared by content, since Apply returns a std::string, and the row's
  // label identifies a failure.
  for (const auto& row : rows) EXPECT_EQ(row.result, Apply(row.op, row.left, row.right)) << row.what;
}

TEST(Operators, IntegerDivisionByZeroProducesNothing) {
  for (ValueRef left : {NewInteger(7), NewLong(7), NewVariant(NewInteger(7))}) {
    ValueRef result = left;
    // Besides the status, the slot must still hold the very same left object, for a variant
    // operand too.
    EXPECT_EQ(kOperatorDivisionByZero, Divide(result, left.get(), NewInteger(0).get()));
    EXPECT_EQ(left.get(), result.get());
  }
  // With a float on the left the division is done in floating point, so an integer zero divisor
  // yields infinity and counts as done.
  ValueRef f = NewFloat(1);
  ValueRef result = f;
  EXPECT_EQ(kOperatorDone, Divide(result, f.get(), NewInteger(0).get()));
  EXPECT_TRUE(std::isinf(result->GetFloat()));
}

namespace {

// A scope with the type T {s as string * 16, n as long}.
struct TypedScope {
  // Declared before the type, which is built with its address; members are destroyed in reverse
  // order, so this reference to the type goes first.
  ExecContext scope;
  IRef<TypeDescriptor> type;
  explicit TypedScope(const char* name = "T") {
    type = IRef<TypeDescriptor>::Adopt(new TypeDescriptor(name, &scope));
    type->AddFixedMember("s", 0, "string", 16);
    type->AddMember("n", 0, "long");
    AddType(&scope, type.get());
  }
};

}  // namespace

TEST(Records, SizePrintAssignAndOwnMembers) {
  TypedScope t;
  // A variable of a member's name in the declaring scope stays apart.
  VariableRef outside = DeclareVariable(&t.scope, "n", 0, "long");
  AddVariable(&t.scope, outside, 0);
  ValueRef r = t.type->CreateInstance();
  ASSERT_TRUE(r && r->AsRecord());
  // 16 bytes for the fixed string and 4 for the long, with no padding.
  EXPECT_EQ(20u, r->ByteSize());
  EXPECT_EQ(2, r->ScalarCount());
  // Found although the member was declared as "s": the lookup ignores case.
  r->AsRecord()->Member("S")->SetText("hi");
  r->AsRecord()->Member("n")->SetLong(9);
  EXPECT_EQ(0, outside->value->GetLong());
  EXPECT_EQ("T:\n\ts = string: hi\n\tn = long: 9\n", Printed(r.get()));
  EXPECT_EQ(nullptr, r->AsRecord()->Member("missing"));

  uint8_t bytes[20];
  EXPECT_EQ(bytes + 20, r->Serialise(bytes));
  // "hi" is padded with zeros to 16 bytes, then 9 follows as four bytes, lowest first.
  EXPECT_EQ(0, memcmp(bytes, "hi\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x09\0\0\0", 20));

  // A record of the same type copies member by member; another type
  // leaves the members and marks the record untyped.
  ValueRef same = t.type->CreateInstance();
  same->Assign(r.get());
  EXPECT_EQ(9, same->AsRecord()->Member("n")->GetLong());
  // Changing the source after the assignment shows that the values were copied, not shared.
  r->AsRecord()->Member("n")->SetLong(10);
  EXPECT_EQ(9, same->AsRecord()->Member("n")->GetLong());
  // U has the same members as T, so it is the type itself and not the layout that decides whether
  // the assignment copies.
  TypedScope u("U");
  ValueRef other = u.type->CreateInstance();
  other->Assign(r.get());
  EXPECT_EQ(kTypeNil, other->type);
  EXPECT_EQ(0, other->AsRecord()->Member("n")->GetLong());

  // A record assigned into a variant leaves it empty.
  ValueRef v = NewVariant(NewInteger(1));
  v->Assign(r.get());
  EXPECT_EQ("variant:empty", Show(v.get()));

  // A clone has members of its own.
  ValueRef clone = r->Clone();
  r->AsRecord()->Member("n")->SetLong(11);
  EXPECT_EQ(10, clone->AsRecord()->Member("n")->GetLong());
}

TEST(Arrays, SelectPrintCloneAndLayout) {
  // The upper bound is exclusive: {0, 2} gives elements 0 and 1, and selecting 2 yields null.
  IRef<ArrayValue> a = ArrayValue::Create(NewInteger(0), {{0, 2}});
  EXPECT_EQ("integer: 0 integer: 0 \n", Printed(a.get()));
  ASSERT_TRUE(a->Select({1}));
  a->Select({1})->SetInt(5);
  EXPECT_EQ(nullptr, a->Select({2}));
  EXPECT_EQ(a->Select({0}), a->Select({-3}));  // a negative index selects the first
  EXPECT_EQ(8u, a->ByteSize());
  // A clone keeps the element values and has its own.
  ValueRef clone = a->Clone();
  a->Select({1})->SetInt(6);
  EXPECT_EQ(5, clone->AsArray()->Select({1})->GetLong());

  // "2 to 5" counts 3 elements, indexed from 0.
  IRef<ArrayValue> b = ArrayValue::Create(NewInteger(0), {{2, 5}});
  EXPECT_TRUE(b->Select({2}));
  EXPECT_FALSE(b->Select({3}));
  // A lower bound above the upper one gives an array without elements, so even index 0 finds
  // nothing.
  IRef<ArrayValue> none = ArrayValue::Create(NewInteger(0), {{5, 2}});
  EXPECT_FALSE(none->Select({0}));

  // Two dimensions: the first index picks a row, the last index runs
  // fastest in the serialised form.
  IRef<ArrayValue> g = ArrayValue::Create(NewInteger(0), {{0, 2}, {0, 3}});
  EXPECT_EQ(24u, g->ByteSize());
  // Each value spells its own position, row in the tens and column in the units, so a wrong order
  // would show in the serialised words.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) g->Select({i, j})->SetInt(i * 10 + j);
  EXPECT_FALSE(g->Select({1}));  // rows hold no elements
  EXPECT_FALSE(g->Select({2, 0}));
  // Each index is checked against its own dimension. In a flat layout {0, 3} would otherwise land
  // on the element at {1, 0}.
  EXPECT_FALSE(g->Select({0, 3}));
  int32_t words[6];
  g->Serialise(reinterpret_cast<uint8_t*>(words));
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 10, 11, 12}), std::vector<int32_t>(words, words + 6));
  IRef<ArrayValue> h = ArrayValue::Create(NewInteger(0), {{0, 2}, {0, 3}});
  // Reads the words back in the order Serialise wrote them, into an array of the same shape, so
  // the sixth word, 12, arrives at {1, 2}.
  h->Deserialise(reinterpret_cast<uint8_t*>(words));
  EXPECT_EQ(12, h->Select({1, 2})->GetLong());
  // With two dimensions a line end comes before the first row as well as after each row; the
  // one-dimensional array above prints no leading one.
  EXPECT_EQ("\ninteger: 0 integer: 1 integer: 2 \ninteger: 10 integer: 11 integer: 12 \n", Printed(g.get()));
}

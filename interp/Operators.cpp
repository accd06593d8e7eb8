/*
 * Computes a new value from two operands and puts it into the holder. Arithmetic and Comparison do
 * the work for most operators: the left operand's type selects the case, and the right one is read
 * through the same getter. The logical operators read both sides with GetLong instead. Since the
 * holder may own the left operand, it is assigned only after both operands have been read, and
 * every early return leaves it unchanged.
 */
#include "interp/Operators.h"
#include <cstring>
#include <new>
#include <string>

namespace {

enum Arith { kAdd, kSubtract, kMultiply, kDivide };
enum Compare { kLess, kGreater, kLessEqual, kGreaterEqual, kEqual };

// 32-bit arithmetic with wrap-around, computed without signed overflow.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Operands are widened to 64 bits, where no sum, difference or product of two 32-bit values
// overflows, and Wrap keeps the low 32 bits: 2147483647 + 1 becomes -2147483648. On a zero divisor
// out is not written.
OperatorStatus IntegerArith(Arith op, int32_t a, int32_t b, int32_t& out) {
  switch (op) {
    case kAdd: out = Wrap(static_cast<int64_t>(a) + b); break;
    case kSubtract: out = Wrap(static_cast<int64_t>(a) - b); break;
    case kMultiply: out = Wrap(static_cast<int64_t>(a) * b); break;
    case kDivide:
      if (b == 0) return kOperatorDivisionByZero;
      out = Wrap(static_cast<int64_t>(a) / b);  // -2147483648 / -1 wraps to itself
      break;
  }
  return kOperatorDone;
}

// A zero divisor is not tested, so a float division reports no error and yields an infinity or
// NaN.
float FloatArith(Arith op, float a, float b) {
  switch (op) {
    case kAdd: return a + b;
    case kSubtract: return a - b;
    case kMultiply: return a * b;
    case kDivide: return a / b;
  }
  return 0.0f;
}

OperatorStatus Arithmetic(Arith op, ValueRef& result, Value* left, Value* right) {
  if (!left || !right) return kOperatorDone;
  if (!left->IsNumeric()) {
    if (op != kAdd) return kOperatorDone;
    // Concatenation; the first text is copied before the second conversion.
    std::string text;
    try {
      const char* a = left->GetText();
      text = a ? a : "";
      const char* b = right->GetText();
      const size_t more = b ? std::strlen(b) : 0;
      if (more > kMaxTextLength - text.size()) return kOperatorTextTooLong;
      if (more) text.append(b, more);
    } catch (const std::bad_alloc&) {
      return kOperatorOutOfMemory;
    }
    ValueRef made = NewString(text.c_str());
    // The string class gives the empty text when it gets no memory.
    if (!made || std::strlen(made->GetText() ? made->GetText() : "") != text.size()) return kOperatorOutOfMemory;
    result = made;
    return kOperatorDone;
  }
  Value* l = Unwrapped(left);
  if (!l) return kOperatorDone;
  int32_t n = 0;
  // The left type alone decides the arithmetic and the type of the result: with an integer on the
  // left even a float on the right is converted first, and 7 / 2 gives 3.
  switch (l->type) {
    case kTypeInteger:
      if (IntegerArith(op, l->GetLong(), right->GetLong(), n) != kOperatorDone) return kOperatorDivisionByZero;
      result = NewInteger(n);
      return kOperatorDone;
    case kTypeLong:
      if (IntegerArith(op, l->GetInt(), right->GetInt(), n) != kOperatorDone) return kOperatorDivisionByZero;
      result = NewLong(n);
      return kOperatorDone;
    case kTypeFloat:
      result = NewFloat(FloatArith(op, l->GetFloat(), right->GetFloat()));
      return kOperatorDone;
    default:
      // Reached when left passed the first IsNumeric test but its unwrapped value does not. The
      // recursive call gets that value, fails the first test and joins the texts, so it goes one
      // level deep.
      if (!l->IsNumeric()) {
        // A variant holding a string: concatenation for "+" as for a string.
        if (op == kAdd) return Arithmetic(op, result, l, right);
      }
      return kOperatorDone;
  }
}

template <class T>
bool Compared(Compare op, T a, T b) {
  switch (op) {
    case kLess: return a < b;
    case kGreater: return a > b;
    case kLessEqual: return a <= b;
    case kGreaterEqual: return a >= b;
    case kEqual: return a == b;
  }
  return false;
}

void Comparison(Compare op, ValueRef& result, Value* left, Value* right) {
  if (!left || !right) return;
  // Text has no order here: "a" < "b" produces nothing and the holder keeps what it had.
  if (op != kEqual && !left->IsNumeric()) return;
  Value* l = Unwrapped(left);
  if (!l) return;
  bool truth;
  switch (l->type) {
    case kTypeInteger: truth = Compared(op, l->GetLong(), right->GetLong()); break;
    case kTypeLong: truth = Compared(op, l->GetInt(), right->GetInt()); break;
    case kTypeFloat: truth = Compared(op, l->GetFloat(), right->GetFloat()); break;
    case kTypeString: {
      if (op != kEqual) return;
      // Left is copied before right is converted, as in Arithmetic; a null text equals an empty
      // one.
      std::string a = l->GetText() ? l->GetText() : "";
      const char* b = right->GetText();
      truth = a == (b ? b : "");
      break;
    }
    default: return;
  }
  result = NewInteger(truth ? 1 : 0);
}

}  // namespace

OperatorStatus Add(ValueRef& result, Value* left, Value* right) { return Arithmetic(kAdd, result, left, right); }
OperatorStatus Subtract(ValueRef& result, Value* left, Value* right) {
  return Arithmetic(kSubtract, result, left, right);
}
OperatorStatus Multiply(ValueRef& result, Value* left, Value* right) {
  return Arithmetic(kMultiply, result, left, right);
}
OperatorStatus Divide(ValueRef& result, Value* left, Value* right) { return Arithmetic(kDivide, result, left, right); }

void Less(ValueRef& result, Value* left, Value* right) { Comparison(kLess, result, left, right); }
void Greater(ValueRef& result, Value* left, Value* right) { Comparison(kGreater, result, left, right); }
void LessEqual(ValueRef& result, Value* left, Value* right) { Comparison(kLessEqual, result, left, right); }
void GreaterEqual(ValueRef& result, Value* left, Value* right) { Comparison(kGreaterEqual, result, left, right); }
void Equal(ValueRef& result, Value* left, Value* right) { Comparison(kEqual, result, left, right); }

// Equal's 1 or 0 is read back from the holder and inverted, so equal operands give 0. Left is not
// used after Equal, because storing the new value may have released it.
void NotEqual(ValueRef& result, Value* left, Value* right) {
  Equal(result, left, right);
  Value* v = result.get();
  result = NewInteger((v ? v->GetLong() : 0) == 0 ? 1 : 0);
}

void LogicalOr(ValueRef& result, Value* left, Value* right) {
  if (!left || !right) return;
  result = NewInteger(left->GetLong() != 0 || right->GetLong() != 0 ? 1 : 0);
}

void LogicalXor(ValueRef& result, Value* left, Value* right) {
  if (!left || !right) return;
  result = NewInteger(left->GetLong() != right->GetLong() ? 1 : 0);
}

// Each side is tested for nonzero on its own, so 2 and 4 give 1 where a bitwise "and" would give
// 0.
void LogicalAnd(ValueRef& result, Value* left, Value* right) {
  if (!left || !right) return;
  result = NewInteger(left->GetLong() != 0 && right->GetLong() != 0 ? 1 : 0);
}

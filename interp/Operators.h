// The two-operand operators. Each puts its result into the holder, which
// the grammar passes holding the left operand; an operation that produces
// nothing leaves the left operand there. The left operand's type (after
// unwrapping a variant) chooses the conversion for both operands.
#pragma once
#include "interp/Value.h"

enum OperatorStatus {
  kOperatorDone,
  kOperatorDivisionByZero,  // integer or long division by zero: nothing produced
  kOperatorTextTooLong,     // a concatenation beyond kMaxTextLength: nothing produced
  kOperatorOutOfMemory,     // the result could not be made: nothing produced
};

// The longest text that a concatenation makes (bytes without the zero).
const size_t kMaxTextLength = 16u * 1024 * 1024;

OperatorStatus Add(ValueRef& result, Value* left, Value* right);
OperatorStatus Subtract(ValueRef& result, Value* left, Value* right);
OperatorStatus Multiply(ValueRef& result, Value* left, Value* right);
OperatorStatus Divide(ValueRef& result, Value* left, Value* right);
void Less(ValueRef& result, Value* left, Value* right);
void Greater(ValueRef& result, Value* left, Value* right);
void LessEqual(ValueRef& result, Value* left, Value* right);
void GreaterEqual(ValueRef& result, Value* left, Value* right);
void Equal(ValueRef& result, Value* left, Value* right);
void NotEqual(ValueRef& result, Value* left, Value* right);
void LogicalOr(ValueRef& result, Value* left, Value* right);
void LogicalXor(ValueRef& result, Value* left, Value* right);
void LogicalAnd(ValueRef& result, Value* left, Value* right);

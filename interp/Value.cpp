/*
 * Implements the scalar values of the script language and the conversions between them. An
 * assignment asks the source for the form the target wants and stores that, so integers, longs,
 * floats and strings keep their own type, while a variant takes on the type of what it is given.
 * Text becomes a number through LeadingInteger and LeadingFloat, and floats become integers
 * through TruncateToInt32. Numbers are turned into text in static buffers shared by all values, so
 * such a text must be copied before the next conversion.
 */
#include "interp/Value.h"
#include "interp/Listing.h"
#include "interp/Console.h"
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char g_integerText[16];
// Wide enough for "%f" of the largest float: a sign, 39 digits, the point, 6 decimals and the zero
// make 48 characters.
char g_floatText[64];
char g_stringNumber[64];

const char* IntegerText(int32_t n) {
  std::snprintf(g_integerText, sizeof g_integerText, "%d", static_cast<int>(n));
  return g_integerText;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

// Drops the fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. The range is tested first
// because casting a double that does not fit an int32_t is undefined.
int32_t TruncateToInt32(double d) {
  if (d != d) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

int32_t LeadingInteger(const char* text) {
  if (!text) return 0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  // Counting in unsigned arithmetic makes an overflow wrap instead of being undefined:
  // "2147483648" gives -2147483648 and "4294967297" gives 1. Text without leading digits gives 0.
  uint32_t n = 0;
  while (IsDecimalDigit(*text)) n = n * 10u + static_cast<uint32_t>(*text++ - '0');
  if (negative) n = 0u - n;
  return static_cast<int32_t>(n);
}

// Finds the end of the decimal number by hand and passes only that part to strtod, which by itself
// would also accept forms such as "0x10" or "inf". Here "0x10" gives 0, "1.5e3x" gives 1500, and
// "." gives 0 because it has no digit on either side of the point.
double LeadingFloat(const char* text) {
  if (!text) return 0.0;
  while (IsSpace(*text)) ++text;
  // Only the decimal form is taken: sign, digits, fraction, exponent.
  const char* p = text;
  if (*p == '-' || *p == '+') ++p;
  const char* digits = p;
  while (IsDecimalDigit(*p)) ++p;
  bool any = p > digits;
  if (*p == '.') {
    const char* f = p + 1;
    while (IsDecimalDigit(*f)) ++f;
    if (f > p + 1) any = true;
    if (any) p = f;
  }
  if (!any) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '-' || *e == '+') ++e;
    // An exponent counts only when it has digits: "2e+" is read as 2, with p still at the "e".
    if (IsDecimalDigit(*e)) {
      while (IsDecimalDigit(*e)) ++e;
      p = e;
    }
  }
  char buf[128];
  size_t n = static_cast<size_t>(p - text);
  if (n >= sizeof buf) {
    // A very long number: let the C library read it from the text itself,
    // which stops at the same place for this form.
    return std::strtod(text, nullptr);
  }
  std::memcpy(buf, text, n);
  buf[n] = 0;
  return std::strtod(buf, nullptr);
}

bool SameName(const char* a, const char* b) {
  if (!a || !b) return false;
  while (*a && LowerAscii(*a) == LowerAscii(*b)) {
    ++a;
    ++b;
  }
  return *a == 0 && *b == 0;
}

namespace {
// Narrows to float, turning what lies beyond the float range into an infinity, since the plain
// cast is undefined there. Not-a-number fails both comparisons and passes through.
float ToFloat(double d) {
  if (d > FLT_MAX) return HUGE_VALF;
  if (d < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(d);
}
}  // namespace

// --- Value --------------------------------------------------------------

void Value::Print() { ConsolePrintf("NIL"); }

ValueRef Value::Clone() {
  Value* v = new Value;
  v->CopyHeader(*this);
  return ValueRef::Adopt(v);
}

// --- integer and long ---------------------------------------------------

const char* IntegerValue::GetText() { return IntegerText(value); }

int32_t IntegerValue::Emit() {
  // LongValue inherits this method, so the type test is what makes a long report that it cannot be
  // emitted.
  if (type != kTypeInteger) return 0;
  ::Emit(kOpConvert, "int");
  return 1;
}

void IntegerValue::Assign(Value* other) {
  if (other && other != this) value = other->GetLong();
}

void IntegerValue::SetText(const char* text) { value = LeadingInteger(text); }
void IntegerValue::SetFloat(float f) { value = TruncateToInt32(f); }

void IntegerValue::Print() { ConsolePrintf("%s: %i", TypeName(), static_cast<int>(value)); }

ValueRef IntegerValue::Clone() {
  IntegerValue* v = new IntegerValue(value);
  v->CopyHeader(*this);
  return ValueRef::Adopt(v);
}

uint8_t* IntegerValue::Serialise(uint8_t* at) {
  std::memcpy(at, &value, 4);
  return at + 4;
}

const uint8_t* IntegerValue::Deserialise(const uint8_t* at) {
  std::memcpy(&value, at, 4);
  return at + 4;
}

void LongValue::Assign(Value* other) {
  if (other && other != this) value = other->GetInt();
}

// The inherited Clone would not do: it would build an IntegerValue object carrying the type id of
// a long, and ContentOf casts by that id.
ValueRef LongValue::Clone() {
  LongValue* v = new LongValue(value);
  v->CopyHeader(*this);
  return ValueRef::Adopt(v);
}

// --- float --------------------------------------------------------------

int32_t FloatValue::GetLong() { return TruncateToInt32(value); }

const char* FloatValue::GetText() {
  std::snprintf(g_floatText, sizeof g_floatText, "%f", static_cast<double>(value));
  return g_floatText;
}

void FloatValue::Assign(Value* other) {
  if (other && other != this) value = other->GetFloat();
}

void FloatValue::SetText(const char* text) { value = ToFloat(LeadingFloat(text)); }

void FloatValue::Print() { ConsolePrintf("%s: %f", TypeName(), static_cast<double>(value)); }

ValueRef FloatValue::Clone() {
  FloatValue* v = new FloatValue(value);
  v->CopyHeader(*this);
  return ValueRef::Adopt(v);
}

uint8_t* FloatValue::Serialise(uint8_t* at) {
  std::memcpy(at, &value, 4);
  return at + 4;
}

const uint8_t* FloatValue::Deserialise(const uint8_t* at) {
  std::memcpy(&value, at, 4);
  return at + 4;
}

// --- string -------------------------------------------------------------

StringValue::~StringValue() { delete[] buffer_; }

const char* StringValue::GetText() {
  if (fixed_) return buffer_ ? buffer_ : "";
  return text_.c_str();
}

int32_t StringValue::GetLong() { return LeadingInteger(GetText()); }
float StringValue::GetFloat() { return ToFloat(LeadingFloat(GetText())); }

void StringValue::Assign(Value* other) {
  if (!other || other == this) return;
  SetText(other->GetText());
}

void StringValue::SetText(const char* text) {
  if (!fixed_) {
    text_ = text;  // Char copes with its own buffer and with null
    return;
  }
  if (!buffer_) return;
  if (text == buffer_) return;
  size_t n = text ? std::strlen(text) : 0;
  // Must come before the next line, where a length of 0 would make the unsigned fixedLength_ - 1
  // wrap to a huge limit.
  if (fixedLength_ == 0) return;
  if (n > fixedLength_ - 1) n = fixedLength_ - 1;
  // The source may overlap our own buffer (a part of it): move, then clear.
  std::memmove(buffer_, text, n);
  // Clearing the rest leaves no bytes of an earlier, longer text. With a length of 5, "abcdefg" is
  // stored as "abcd" and one zero; "ab" is followed by three zeros.
  std::memset(buffer_ + n, 0, fixedLength_ - n);
}

// Stores the truncated integer, so 2.9 becomes "2". Assigning a FloatValue goes through its
// GetText instead and gives "2.900000".
void StringValue::SetFloat(float f) {
  std::snprintf(g_stringNumber, sizeof g_stringNumber, "%d", static_cast<int>(TruncateToInt32(f)));
  SetText(g_stringNumber);
}

void StringValue::SetLong(int32_t n) {
  std::snprintf(g_stringNumber, sizeof g_stringNumber, "%d", static_cast<int>(n));
  SetText(g_stringNumber);
}

bool StringValue::IsTrue() {
  const char* t = GetText();
  return t && *t;
}

void StringValue::Print() { ConsolePrintf("%s: %s", TypeName(), GetText()); }

ValueRef StringValue::Clone() {
  StringValue* v = new StringValue;
  v->CopyHeader(*this);
  if (fixed_) v->MakeFixed(static_cast<int32_t>(fixedLength_));
  // The raw bytes are copied because a fixed buffer may hold data behind its first zero, which
  // SetText would lose.
  if (fixed_ && buffer_ && v->buffer_)
    std::memcpy(v->buffer_, buffer_, fixedLength_);
  else
    v->SetText(GetText());
  return ValueRef::Adopt(v);
}

uint32_t StringValue::ByteSize() {
  if (fixed_) return fixedLength_;
  size_t n = text_.Len();
  // An empty ordinary string takes no bytes at all, while "abc" takes 4 with its zero.
  return n ? static_cast<uint32_t>(n + 1) : 0;
}

uint8_t* StringValue::Serialise(uint8_t* at) {
  uint32_t n = ByteSize();
  if (n) std::memcpy(at, fixed_ ? buffer_ : text_.text, n);
  return at + n;
}

const uint8_t* StringValue::Deserialise(const uint8_t* at) {
  if (fixed_) {
    // The bytes read may fill the whole length without a zero among them. The extra byte that
    // MakeFixed allocates behind them is not overwritten here and still ends the text.
    if (buffer_ && fixedLength_) std::memcpy(buffer_, at, fixedLength_);
    return at + fixedLength_;
  }
  const char* s = reinterpret_cast<const char*>(at);
  size_t n = std::strlen(s);
  text_ = s;
  return at + n + 1;
}

void* StringValue::PayloadAddress() {
  if (fixed_) return buffer_;
  return text_.text;
}

void StringValue::MakeFixed(int32_t length) {
  if (length < 0) return;
  // GetText may point into the buffer deleted on the next line, so the old text is saved first and
  // put back, cut if need be, once the new buffer is in place.
  Char keep(GetText());
  delete[] buffer_;
  buffer_ = new char[static_cast<size_t>(length) + 1];
  std::memset(buffer_, 0, static_cast<size_t>(length) + 1);
  fixed_ = true;
  fixedLength_ = static_cast<uint32_t>(length);
  text_.Clear();
  SetText(keep.c_str());
}

uint8_t* StringValue::CopyOut(uint32_t* count) {
  uint32_t n = ByteSize();
  uint8_t* copy = new uint8_t[n ? n : 1];
  Serialise(copy);
  if (count) *count = n;
  return copy;
}

// --- variant ------------------------------------------------------------

namespace {
// Gives the content only when its type id is exactly the wanted one, so the setters below can
// reuse the object. A long is not taken for an integer although its class derives from
// IntegerValue.
template <class T>
T* ContentOf(ValueRef& content, int32_t wanted) {
  if (content && content->type == wanted) return static_cast<T*>(content.get());
  return nullptr;
}
}  // namespace

void VariantValue::SetInt(int32_t n) {
  if (IntegerValue* v = ContentOf<IntegerValue>(content, kTypeInteger))
    v->SetInt(n);
  else
    content = ValueRef::Adopt(new IntegerValue(n));
}

void VariantValue::SetLong(int32_t n) {
  if (LongValue* v = ContentOf<LongValue>(content, kTypeLong))
    v->SetLong(n);
  else
    content = ValueRef::Adopt(new LongValue(n));
}

void VariantValue::SetFloat(float f) {
  if (FloatValue* v = ContentOf<FloatValue>(content, kTypeFloat))
    v->SetFloat(f);
  else
    content = ValueRef::Adopt(new FloatValue(f));
}

void VariantValue::SetText(const char* text) {
  // Only an ordinary string is changed in place. A fixed one would cut the text to its width, so
  // it is replaced by a new ordinary string.
  if (content && content->type == kTypeString && content->AsString() && !content->AsString()->IsFixed()) {
    content->SetText(text);
    return;
  }
  // The text may belong to the value being replaced: copy it first.
  Char keep(text);
  content = ValueRef::Adopt(new StringValue(keep.c_str()));
}

void VariantValue::Assign(Value* other) {
  if (!other || other == this) return;
  switch (other->type) {
    case kTypeInteger: SetInt(other->GetLong()); break;
    case kTypeLong: SetLong(other->GetInt()); break;
    case kTypeFloat: SetFloat(other->GetFloat()); break;
    case kTypeString: SetText(other->GetText()); break;
    case kTypeVariant: {
      // Holding a reference keeps the inner value alive while this variant's content is replaced.
      // Nested variants are followed down to their value; an empty variant, or one that contains
      // this very variant, empties the target.
      ValueRef inner = static_cast<VariantValue*>(other)->content;
      if (inner && inner.get() != this)
        Assign(inner.get());
      else
        content = nullptr;
      break;
    }
    default: content = nullptr; break;
  }
}

void VariantValue::Print() {
  if (content)
    content->Print();
  else
    ConsolePrintf("NIL");
}

ValueRef VariantValue::Clone() {
  VariantValue* v = new VariantValue;
  v->CopyHeader(*this);
  if (content) v->content = content->Clone();
  return ValueRef::Adopt(v);
}

const Value* Unwrapped(const Value* v) {
  // The limit of 64 steps ends the walk even when variants contain each other in a circle; the
  // result is then still a variant.
  int guard = 0;
  while (v && v->type == kTypeVariant && guard++ < 64) v = static_cast<const VariantValue*>(v)->content.get();
  return v;
}

int32_t VariantValue::EffectiveType() const {
  const Value* v = Unwrapped(this);
  return v ? v->type : kTypeNil;
}

// --- making values ------------------------------------------------------

ValueRef NewInteger(int32_t n) { return ValueRef::Adopt(new IntegerValue(n)); }
ValueRef NewLong(int32_t n) { return ValueRef::Adopt(new LongValue(n)); }
ValueRef NewFloat(float f) { return ValueRef::Adopt(new FloatValue(f)); }
ValueRef NewString(const char* text) { return ValueRef::Adopt(new StringValue(text)); }

ValueRef NewVariant(ValueRef content) {
  VariantValue* v = new VariantValue;
  v->content = std::move(content);
  return ValueRef::Adopt(v);
}

bool IsBuiltinTypeName(const char* typeName) {
  if (!typeName || !*typeName) return true;
  return SameName(typeName, "variant") || SameName(typeName, "integer") || SameName(typeName, "long") ||
         SameName(typeName, "float") || SameName(typeName, "string");
}

ValueRef NewValueForType(const char* typeName, const char* variableName) {
  // A type name outweighs the suffix: "long" with the variable "x$" gives a long. Names not listed
  // here, "variant" among them, give an empty variant.
  if (typeName && *typeName) {
    if (SameName(typeName, "integer")) return NewInteger(0);
    if (SameName(typeName, "long")) return NewLong(0);
    if (SameName(typeName, "float")) return NewFloat(0.0f);
    if (SameName(typeName, "string")) return NewString(nullptr);
    return NewVariant();
  }
  size_t n = variableName ? std::strlen(variableName) : 0;
  // An empty or null variable name yields 0 here and so falls to the default, an empty variant.
  switch (n ? variableName[n - 1] : 0) {
    case '%': return NewInteger(0);
    case '$': return NewString(nullptr);
    case '&': return NewLong(0);
    case '#': return NewFloat(0.0f);
    default: return NewVariant();
  }
}

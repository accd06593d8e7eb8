// The values a script handles: integer, long, float, string and variant
// (records and arrays are in Aggregates.h). Conversions between the types
// happen only through the virtual operations below; the left operand of an
// operator and the target of an assignment decide which one applies.
#pragma once
#include "base/Char.h"
#include "interp/RefCounted.h"
#include <cstdint>

// Type ids.
enum : int32_t {
  kTypeNil = 0,
  kTypeInteger = 2,
  kTypeLong = 3,
  kTypeFloat = 5,
  kTypeString = 8,
  kTypeVariant = 12,
  kTypeRecord = 21,
  kTypeArray = 0x2000,
};

// Declaration flags kept in a declared variable's value.
enum : uint32_t {
  kDeclConst = 2,
  kDeclByVal = 4,
  kDeclGlobal = 8,
};
// Flag of a value that stands in for the member or element of a value that
// has none (a selector on a value of another kind): it belongs to no
// variable, and what is assigned to it is lost.
constexpr uint32_t kValueStandIn = 0x10000;

class StringValue;
class RecordValue;
class ArrayValue;
class Value;
typedef IRef<Value> ValueRef;

class Value : public RefCounted {
public:
  int32_t type = kTypeNil;
  uint32_t flags = 0;

  virtual StringValue* AsString() { return nullptr; }
  virtual int32_t GetLong() { return 0; }
  virtual int32_t GetInt() { return 0; }
  virtual float GetFloat() { return 0.0f; }
  // The value as text, or null when it has none. Numbers are formatted in a
  // buffer of their class that the next conversion overwrites.
  virtual const char* GetText() { return nullptr; }
  virtual void AssignRef(const ValueRef& other) { Assign(other.get()); }
  virtual void Assign(Value* other) { type = kTypeNil; }
  virtual void SetText(const char* text) { type = kTypeNil; }
  virtual void SetFloat(float f) { type = kTypeNil; }
  virtual void SetLong(int32_t n) { type = kTypeNil; }
  virtual void SetInt(int32_t n) { type = kTypeNil; }
  virtual const char* TypeName() { return "nil"; }
  virtual RecordValue* AsRecord() { return nullptr; }
  virtual ArrayValue* AsArray() { return nullptr; }
  virtual Value* AsDialog() { return nullptr; }
  virtual int32_t ScalarCount() { return 0; }
  virtual bool IsTrue() { return false; }
  bool IsNumeric() const {
    return type == kTypeInteger || type == kTypeLong || type == kTypeFloat || type == kTypeVariant;
  }
  // Writes the value to the console (no line end).
  virtual void Print();
  virtual ValueRef Clone();
  // Bytes of the serialised form.
  virtual uint32_t ByteSize() { return 0; }
  virtual uint8_t* Serialise(uint8_t* at) { return at; }
  virtual const uint8_t* Deserialise(const uint8_t* at) { return at; }
  virtual void* PayloadAddress() { return nullptr; }
  // Writes the value as an operand of the pseudo-instruction listing;
  // whether it could.
  virtual int32_t Emit() { return 0; }

protected:
  void CopyHeader(const Value& from) {
    type = from.type;
    flags = from.flags;
  }
};

class IntegerValue : public Value {
public:
  explicit IntegerValue(int32_t v = 0) : value(v) { type = kTypeInteger; }
  int32_t value;

  int32_t GetLong() override { return value; }
  int32_t GetInt() override { return value; }
  float GetFloat() override { return static_cast<float>(value); }
  const char* GetText() override;
  void Assign(Value* other) override;
  void SetText(const char* text) override;
  void SetFloat(float f) override;
  void SetLong(int32_t n) override { value = n; }
  void SetInt(int32_t n) override { value = n; }
  const char* TypeName() override { return "integer"; }
  int32_t ScalarCount() override { return 1; }
  bool IsTrue() override { return value != 0; }
  void Print() override;
  ValueRef Clone() override;
  uint32_t ByteSize() override { return 4; }
  uint8_t* Serialise(uint8_t* at) override;
  const uint8_t* Deserialise(const uint8_t* at) override;
  void* PayloadAddress() override { return &value; }
  int32_t Emit() override;
};

// A long is 32 bits like an integer; it differs in its name and in taking
// another value's GetInt on assignment.
class LongValue : public IntegerValue {
public:
  explicit LongValue(int32_t v = 0) : IntegerValue(v) { type = kTypeLong; }
  void Assign(Value* other) override;
  const char* TypeName() override { return "long"; }
  ValueRef Clone() override;
};

class FloatValue : public Value {
public:
  explicit FloatValue(float v = 0.0f) : value(v) { type = kTypeFloat; }
  float value;

  int32_t GetLong() override;
  int32_t GetInt() override { return GetLong(); }
  float GetFloat() override { return value; }
  const char* GetText() override;
  void Assign(Value* other) override;
  void SetText(const char* text) override;
  void SetFloat(float f) override { value = f; }
  void SetLong(int32_t n) override { value = static_cast<float>(n); }
  void SetInt(int32_t n) override { value = static_cast<float>(n); }
  const char* TypeName() override { return "float"; }
  int32_t ScalarCount() override { return 1; }
  bool IsTrue() override { return value != 0.0f; }
  void Print() override;
  ValueRef Clone() override;
  uint32_t ByteSize() override { return 4; }
  uint8_t* Serialise(uint8_t* at) override;
  const uint8_t* Deserialise(const uint8_t* at) override;
  void* PayloadAddress() override { return &value; }
};

// An ordinary string, or a fixed-length one: a zero-filled buffer of N
// bytes that every setter fills in place (a longer text is cut to N - 1
// characters and a zero), the width of a record member laid out for a
// library.
class StringValue : public Value {
public:
  StringValue() { type = kTypeString; }
  explicit StringValue(const char* text) : StringValue() { SetText(text); }
  ~StringValue() override;

  StringValue* AsString() override { return this; }
  int32_t GetLong() override;
  int32_t GetInt() override { return GetLong(); }
  float GetFloat() override;
  const char* GetText() override;
  void Assign(Value* other) override;
  void SetText(const char* text) override;
  void SetFloat(float f) override;
  void SetLong(int32_t n) override;
  void SetInt(int32_t n) override { SetLong(n); }
  const char* TypeName() override { return "string"; }
  int32_t ScalarCount() override { return 1; }
  bool IsTrue() override;
  void Print() override;
  ValueRef Clone() override;
  uint32_t ByteSize() override;
  uint8_t* Serialise(uint8_t* at) override;
  const uint8_t* Deserialise(const uint8_t* at) override;
  void* PayloadAddress() override;

  // Gives the string a fixed buffer of length bytes (zero-filled); -1
  // leaves it ordinary.
  void MakeFixed(int32_t length);
  bool IsFixed() const { return fixed_; }
  uint32_t FixedLength() const { return fixedLength_; }
  // A new heap copy of the serialised bytes (free with delete[]).
  uint8_t* CopyOut(uint32_t* count);

private:
  Char text_;
  bool fixed_ = false;
  uint32_t fixedLength_ = 0;
  char* buffer_ = nullptr;  // fixed: fixedLength_ + 1 bytes, the last always 0
};

class VariantValue : public Value {
public:
  VariantValue() { type = kTypeVariant; }
  ValueRef content;

  StringValue* AsString() override { return content ? content->AsString() : nullptr; }
  int32_t GetLong() override { return content ? content->GetLong() : 0; }
  int32_t GetInt() override { return content ? content->GetInt() : 0; }
  float GetFloat() override { return content ? content->GetFloat() : 0.0f; }
  const char* GetText() override { return content ? content->GetText() : nullptr; }
  void Assign(Value* other) override;
  void SetText(const char* text) override;
  void SetFloat(float f) override;
  void SetLong(int32_t n) override;
  void SetInt(int32_t n) override;
  const char* TypeName() override { return "variant"; }
  int32_t ScalarCount() override { return content ? content->ScalarCount() : 0; }
  bool IsTrue() override { return content ? content->IsTrue() : false; }
  void Print() override;
  ValueRef Clone() override;
  uint32_t ByteSize() override { return content ? content->ByteSize() : 0; }
  uint8_t* Serialise(uint8_t* at) override { return content ? content->Serialise(at) : at; }
  const uint8_t* Deserialise(const uint8_t* at) override { return content ? content->Deserialise(at) : at; }
  void* PayloadAddress() override { return content ? content->PayloadAddress() : nullptr; }

  // The type id of the innermost contained value.
  int32_t EffectiveType() const;
};

// A new variant holding a new value of the given scalar type.
ValueRef NewInteger(int32_t n);
ValueRef NewLong(int32_t n);
ValueRef NewFloat(float f);
ValueRef NewString(const char* text);
ValueRef NewVariant(ValueRef content = nullptr);

// The scalar value for a declared built-in type name ("integer", "long",
// "float", "string"; anything else a variant), or, without a type name,
// for the last character of the variable's name ("%", "$", "&", "#").
ValueRef NewValueForType(const char* typeName, const char* variableName);
// Whether typeName is empty or one of the built-in names (any case).
bool IsBuiltinTypeName(const char* typeName);

// Conversions with the 32-bit wrap of the script language and without
// undefined behaviour: floats out of range clamp, not-a-number gives 0.
int32_t TruncateToInt32(double d);
int32_t LeadingInteger(const char* text);
double LeadingFloat(const char* text);
// ASCII comparison without regard to case; null equals nothing.
bool SameName(const char* a, const char* b);
// The ASCII letter case and digits that names, keywords and numbers of the
// language are read with, whatever the C locale says.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value that a chain of variants holds (v itself when it is no
// variant); null when a variant of the chain is empty.
const Value* Unwrapped(const Value* v);
inline Value* Unwrapped(Value* v) { return const_cast<Value*>(Unwrapped(static_cast<const Value*>(v))); }

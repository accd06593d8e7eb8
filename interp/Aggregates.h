// Records (values of a user-defined type) and arrays.
#pragma once
#include "interp/Scope.h"
#include "interp/Value.h"
#include <memory>
#include <vector>

class CDialogType;

class DimensionList : public RefCounted {
public:
  std::vector<ArrayDim> dims;
};

struct MemberDescriptor {
  Char name;
  Char typeName;  // may be empty
  uint32_t flags = 0;
  int32_t fixedLength = -1;  // N of "as string * N", else -1
  IRef<DimensionList> dims;  // for a member declared with dimensions
};

// A user-defined type: its name, the scope that declared it (where the
// type names of its members are looked up) and its members.
class TypeDescriptor : public RefCounted {
public:
  TypeDescriptor(const char* n, ExecContext* declaringScope) : name(n), scope(declaringScope) {}
  Char name;
  ExecContext* scope;
  std::vector<MemberDescriptor> members;

  virtual void Print();
  // A new record of this type, or none without a declaring scope.
  virtual ValueRef CreateInstance();
  // The dialog type this is, or null.
  virtual CDialogType* AsDialogType() { return nullptr; }
  bool NameEquals(const char* text) const { return SameName(name.text, text); }

  void AddMember(const char* memberName, uint32_t flags, const char* typeName);
  void AddArrayMember(const char* memberName, const std::vector<ArrayDim>& dims, uint32_t flags, const char* typeName);
  void AddFixedMember(const char* memberName, uint32_t flags, const char* typeName, int32_t length);
};

class RecordValue : public Value {
public:
  explicit RecordValue(TypeDescriptor* descriptor) : type_(descriptor) { type = kTypeRecord; }
  std::vector<VariableRef> members;  // in declaration order

  // The value of the member of that name (any case), or null.
  Value* Member(const char* name);
  TypeDescriptor* Descriptor() const { return type_.get(); }

  const char* TypeName() override;
  RecordValue* AsRecord() override { return this; }
  void Assign(Value* other) override;
  int32_t ScalarCount() override;
  void Print() override;
  ValueRef Clone() override;
  uint32_t ByteSize() override;
  uint8_t* Serialise(uint8_t* at) override;
  const uint8_t* Deserialise(const uint8_t* at) override;

private:
  IRef<TypeDescriptor> type_;
};

// One level of an array: the child nodes of the next dimension, or, on the
// last level, the elements.
struct ArrayNode {
  std::vector<std::unique_ptr<ArrayNode>> children;
  std::vector<ValueRef> elements;
};

// Every dimension counts upper - lower entries, indexed from 0 whatever the
// lower bound. Each index but the last selects a child node; the last
// selects the element.
class ArrayValue : public Value {
public:
  // A new array whose elements are clones of prototype.
  static IRef<ArrayValue> Create(ValueRef prototype, const std::vector<ArrayDim>& dims);

  // The element that the indexes select, or null.
  Value* Select(const std::vector<int32_t>& indexes);
  // The element of a single index, or null.
  Value* ElementAt(int32_t index);
  // The elements in the order of the serialised form.
  std::vector<Value*> Elements() const;
  const std::vector<ArrayDim>& Dims() const { return dims_; }
  Value* Prototype() const { return prototype_.get(); }

  const char* TypeName() override { return "Array"; }
  ArrayValue* AsArray() override { return this; }
  void Assign(Value* other) override {}
  int32_t ScalarCount() override { return 1; }
  bool IsTrue() override { return false; }
  void Print() override;
  ValueRef Clone() override;
  uint32_t ByteSize() override;
  uint8_t* Serialise(uint8_t* at) override;
  const uint8_t* Deserialise(const uint8_t* at) override;

private:
  ArrayValue() { type = kTypeArray; }
  ValueRef prototype_;
  std::vector<ArrayDim> dims_;
  ArrayNode root_;
};

// The count of entries of one dimension (0 when upper is below lower).
uint32_t DimensionCount(const ArrayDim& d);

// What a declaration would create: values (array nodes and elements) and
// bytes of fixed-length strings, counted up to the limits of Scope.h.
struct DeclarationCost {
  uint64_t values = 0;
  uint64_t textBytes = 0;
  bool OverLimit() const { return values > kMaxDeclaredValues || textBytes > kMaxDeclaredTextBytes; }
};
// The cost of one value of typeName (a built-in or a user type found from
// scope), and of an array of them with dims (its prototype element
// included).
DeclarationCost CostOfType(ExecContext* scope, const char* typeName);
DeclarationCost CostOfArray(const std::vector<ArrayDim>& dims, const DeclarationCost& element);

// The type block being read: opened by a "type" line, closed by "end type"
// (one for the whole interpreter).
TypeDescriptor* OpenType();
void SetOpenType(TypeDescriptor* type);
// Forgets the open type when scope, about to go, declared it.
void ForgetOpenTypeOf(ExecContext* scope);

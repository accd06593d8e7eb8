/*
 * Builds the interpreter's records and arrays and works out beforehand what a declaration would
 * create. A type descriptor collects members, and CreateInstance turns them into a record with
 * variables of its own; a member with dimensions becomes an array whose elements are clones of one
 * prototype. The cost functions follow the same structure but create nothing, so a caller can
 * compare their result with the limits before building. Sizing, writing and reading walk members
 * and elements in one common order, on which the serialised form depends. The type block being
 * read is the only state shared between calls.
 */
#include "interp/Aggregates.h"
#include "interp/Console.h"

namespace {

IRef<TypeDescriptor> g_openType;

// Types may name each other (or themselves) in their members; deeper
// nesting than this counts as out of range.
const int kMaxTypeDepth = 32;

// Holds each total at one above its limit: OverLimit stays true, while repeated adding cannot
// overflow.
void AddCost(DeclarationCost& total, const DeclarationCost& part) {
  total.values += part.values;
  total.textBytes += part.textBytes;
  if (total.values > kMaxDeclaredValues) total.values = kMaxDeclaredValues + 1;
  if (total.textBytes > kMaxDeclaredTextBytes) total.textBytes = kMaxDeclaredTextBytes + 1;
}

uint64_t Saturate(uint64_t a, uint64_t b) {
  const uint64_t cap = kMaxDeclaredTextBytes + kMaxDeclaredValues + 1;
  if (a == 0 || b == 0) return 0;
  // Dividing first avoids overflow in the product. With a cap of 10, 4 times 3 gives 10 / 3 = 3,
  // and 4 is above 3, so the result is 10. The real cap lies above both limits, so a capped count
  // is still over the limit.
  if (a > cap / b) return cap;
  return a * b;
}

// An array also makes one element of its own, the prototype that its
// elements are cloned from, even when it has no elements at all: a type
// holding itself through an empty array is as deep as one holding itself
// directly.
DeclarationCost ArrayCost(const std::vector<ArrayDim>& dims, const DeclarationCost& element) {
  DeclarationCost cost;
  // The prototype is counted first. For dimensions of 2 and 3 entries and an element of one value:
  // 1 for the prototype, 2 for the nodes of the first level and 6 for the elements, 9 in all.
  AddCost(cost, element);
  if (dims.empty()) return cost;
  uint64_t level = 1;
  for (size_t i = 0; i + 1 < dims.size(); ++i) {
    level = Saturate(level, DimensionCount(dims[i]));
    AddCost(cost, DeclarationCost{level, 0});
  }
  uint64_t leaves = Saturate(level, DimensionCount(dims.back()));
  // Too many elements are expressed as too many values, so callers need only the OverLimit test.
  if (leaves > kMaxDeclaredElements) return DeclarationCost{kMaxDeclaredValues + 1, 0};
  AddCost(cost, DeclarationCost{Saturate(leaves, element.values), Saturate(leaves, element.textBytes)});
  return cost;
}

DeclarationCost TypeCost(ExecContext* scope, const char* typeName, int depth);

DeclarationCost MemberCost(TypeDescriptor* owner, const MemberDescriptor& m, int depth) {
  DeclarationCost one{1, 0};
  // For an array of 5 strings of fixed length 10, one is 1 value and 10 bytes; ArrayCost makes
  // that 6 values and 60 bytes, prototype included.
  if (m.fixedLength >= 0) one.textBytes = static_cast<uint64_t>(m.fixedLength);
  // The name is looked up from the scope that declared the owner, as CreateInstance does, not from
  // the scope of the declaration being counted.
  if (!IsBuiltinTypeName(m.typeName.text)) one = TypeCost(owner->scope, m.typeName.text, depth + 1);
  if (m.dims) return ArrayCost(m.dims->dims, one);
  return one;
}

DeclarationCost TypeCost(ExecContext* scope, const char* typeName, int depth) {
  if (IsBuiltinTypeName(typeName)) return DeclarationCost{1, 0};
  // A type that holds itself would recurse without end; past this depth the cost is put over the
  // limit, and the clamped sums carry that up to the caller.
  if (depth > kMaxTypeDepth) return DeclarationCost{kMaxDeclaredValues + 1, 0};
  TypeDescriptor* type = scope ? LookupType(scope, typeName) : nullptr;
  if (!type) return DeclarationCost{1, 0};  // its declaration reports the missing type
  // The record itself counts as one value besides its members.
  DeclarationCost cost{1, 0};
  for (const MemberDescriptor& m : type->members) {
    AddCost(cost, MemberCost(type, m, depth));
    // Stopping here also matters for speed: a type with several members of its own type would
    // otherwise branch again at every level down to the depth limit.
    if (cost.OverLimit()) break;
  }
  return cost;
}

}  // namespace

uint32_t DimensionCount(const ArrayDim& d) {
  // The upper bound is not counted: 2 to 5 gives 3 entries, 5 to 5 none. The subtraction is done
  // in 64 bits because the distance between two 32-bit bounds may not fit in 32.
  int64_t n = static_cast<int64_t>(d.upper) - static_cast<int64_t>(d.lower);
  return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

DeclarationCost CostOfType(ExecContext* scope, const char* typeName) { return TypeCost(scope, typeName, 0); }

DeclarationCost CostOfArray(const std::vector<ArrayDim>& dims, const DeclarationCost& element) {
  return ArrayCost(dims, element);
}

TypeDescriptor* OpenType() { return g_openType.get(); }
void SetOpenType(TypeDescriptor* type) { g_openType.Reset(type); }
void ForgetOpenTypeOf(ExecContext* scope) {
  // The descriptor holds its scope as a plain pointer, so it must not stay open once that scope is
  // gone.
  if (g_openType && g_openType->scope == scope) g_openType = nullptr;
}

// --- TypeDescriptor -------------------------------------------------------

void TypeDescriptor::Print() { ConsolePrintf("%s: ", name.c_str()); }

void TypeDescriptor::AddMember(const char* memberName, uint32_t flags, const char* typeName) {
  MemberDescriptor m;
  m.name = memberName;
  m.typeName = typeName;
  m.flags = flags;
  members.push_back(std::move(m));
}

void TypeDescriptor::AddArrayMember(const char* memberName, const std::vector<ArrayDim>& dims, uint32_t flags,
                                    const char* typeName) {
  AddMember(memberName, flags, typeName);
  // The dimensions are copied into a list of the member's own, so the caller may reuse its vector.
  // AddMember has just appended the member, hence back().
  members.back().dims = IRef<DimensionList>::Adopt(new DimensionList);
  members.back().dims->dims = dims;
}

void TypeDescriptor::AddFixedMember(const char* memberName, uint32_t flags, const char* typeName, int32_t length) {
  AddMember(memberName, flags, typeName);
  members.back().fixedLength = length;
}

ValueRef TypeDescriptor::CreateInstance() {
  if (!scope) return nullptr;
  RecordValue* record = new RecordValue(this);
  ValueRef held = ValueRef::Adopt(record);
  // Every member gets a variable of its own, never one of the declaring
  // scope's, so that records do not share data.
  for (const MemberDescriptor& m : members) {
    ValueRef value = NewDeclaredValue(scope, m.name.c_str(), m.typeName.text);
    value->flags = m.flags;
    // Must come before the array is built, since the elements are cloned from this value.
    if (m.fixedLength >= 0 && value->type == kTypeString && value->AsString()) value->AsString()->MakeFixed(m.fixedLength);
    if (m.dims) {
      // The value now serves as the array's prototype; clearing its flags first keeps the member's
      // flags out of the clones.
      value->flags = 0;
      value = ArrayValue::Create(value, m.dims->dims);
    }
    record->members.push_back(VariableRef::Adopt(new Variable(m.name.c_str(), value)));
  }
  return held;
}

// --- RecordValue ----------------------------------------------------------

Value* RecordValue::Member(const char* name) {
  // With duplicate names the member declared first is found.
  for (const VariableRef& m : members)
    if (m->NameEquals(name)) return m->value.get();
  return nullptr;
}

const char* RecordValue::TypeName() { return type_ ? type_->name.c_str() : "Unknown"; }

void RecordValue::Assign(Value* other) {
  if (!other || other == this) return;
  RecordValue* r = other->AsRecord();
  // Types are compared by name, not by descriptor, so records from two declarations of the same
  // name can be assigned to each other.
  if (!r || !SameName(r->TypeName(), TypeName())) {
    // A mismatch marks this value as nil but leaves its members in place.
    type = kTypeNil;
    return;
  }
  // Members are paired by position, not by name, and those beyond the shorter list keep their
  // values.
  for (size_t i = 0; i < members.size() && i < r->members.size(); ++i)
    if (members[i]->value) members[i]->value->AssignRef(r->members[i]->value);
}

int32_t RecordValue::ScalarCount() {
  int32_t n = 0;
  for (const VariableRef& m : members) n += m->ScalarCount();
  return n;
}

void RecordValue::Print() {
  ConsolePrintf("%s:\n", TypeName());
  for (const VariableRef& m : members) {
    ConsoleWriteText("\t");
    m->Print();
    ConsoleWriteText("\n");
  }
}

ValueRef RecordValue::Clone() {
  RecordValue* r = new RecordValue(type_.get());
  r->CopyHeader(*this);
  // Each member is cloned too, so the copy shares only the type descriptor with the original.
  for (const VariableRef& m : members) r->members.push_back(m->Clone());
  return ValueRef::Adopt(r);
}

// Skips the same empty members as Serialise does, so the sum is the room that Serialise needs.
uint32_t RecordValue::ByteSize() {
  uint32_t n = 0;
  for (const VariableRef& m : members)
    if (m->value) n += m->value->ByteSize();
  return n;
}

// Returns the position after the last byte written, which is where the next value goes. The record
// adds no names or counts of its own, so the reader must have the same members in the same order.
uint8_t* RecordValue::Serialise(uint8_t* at) {
  for (const VariableRef& m : members)
    if (m->value) at = m->value->Serialise(at);
  return at;
}

// Reads into the members that already exist and creates none; the data must cover all of them, as
// no length is passed.
const uint8_t* RecordValue::Deserialise(const uint8_t* at) {
  for (const VariableRef& m : members)
    if (m->value) at = m->value->Deserialise(at);
  return at;
}

// --- ArrayValue -----------------------------------------------------------

namespace {

// For dimensions of 2 and 3 entries the root gets 2 children with 3 elements each. Without
// dimensions the root stays empty.
void BuildNode(ArrayNode& node, Value* prototype, const std::vector<ArrayDim>& dims, size_t level) {
  if (level >= dims.size()) return;
  uint32_t count = DimensionCount(dims[level]);
  if (level + 1 == dims.size()) {
    node.elements.reserve(count);
    for (uint32_t i = 0; i < count; ++i) node.elements.push_back(prototype->Clone());
    return;
  }
  node.children.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    node.children.emplace_back(new ArrayNode);
    BuildNode(*node.children.back(), prototype, dims, level + 1);
  }
}

// Appends, so the target node must start out empty. Empty elements stay empty, while a missing
// child becomes a node without entries.
void CopyNode(ArrayNode& to, const ArrayNode& from) {
  for (const ValueRef& e : from.elements) to.elements.push_back(e ? e->Clone() : nullptr);
  for (const auto& c : from.children) {
    to.children.emplace_back(new ArrayNode);
    if (c) CopyNode(*to.children.back(), *c);
  }
}

void PrintNode(const ArrayNode& node) {
  for (const ValueRef& e : node.elements) {
    if (e)
      e->Print();
    else
      ConsolePrintf("NULL");
    ConsoleWriteText(" ");
  }
  ConsoleWriteText("\n");
  for (const auto& c : node.children) {
    if (c)
      PrintNode(*c);
    else
      ConsoleWriteText("NULL\n");
  }
}

// The last index runs fastest: a node's elements, then its children in order.
template <class F>
void ForEachElement(const ArrayNode& node, F&& f) {
  for (const ValueRef& e : node.elements)
    if (e) f(e.get());
  for (const auto& c : node.children)
    if (c) ForEachElement(*c, f);
}

// A negative index selects the first entry; the upper bound is left to the callers to check.
size_t Index(int32_t i) { return i < 0 ? 0 : static_cast<size_t>(i); }

}  // namespace

IRef<ArrayValue> ArrayValue::Create(ValueRef prototype, const std::vector<ArrayDim>& dims) {
  ArrayValue* a = new ArrayValue;
  IRef<ArrayValue> held = IRef<ArrayValue>::Adopt(a);
  // Kept besides the elements, so even an array of no elements has a prototype.
  a->prototype_ = prototype ? prototype : NewVariant();
  a->dims_ = dims;
  BuildNode(a->root_, a->prototype_.get(), dims, 0);
  return held;
}

// The indexes 1, 2 lead to child 1 of the root and then to its element 2. Too few indexes end at a
// node without elements and too many at one without children, so both give null.
Value* ArrayValue::Select(const std::vector<int32_t>& indexes) {
  if (indexes.empty()) return nullptr;
  const ArrayNode* node = &root_;
  for (size_t k = 0; k + 1 < indexes.size(); ++k) {
    size_t i = Index(indexes[k]);
    if (i >= node->children.size() || !node->children[i]) return nullptr;
    node = node->children[i].get();
  }
  size_t i = Index(indexes.back());
  if (i >= node->elements.size()) return nullptr;
  return node->elements[i].get();
}

Value* ArrayValue::ElementAt(int32_t index) {
  size_t i = Index(index);
  // Looks at the root's own elements only, so an array of several dimensions gives null.
  return i < root_.elements.size() ? root_.elements[i].get() : nullptr;
}

void ArrayValue::Print() { PrintNode(root_); }

ValueRef ArrayValue::Clone() {
  ArrayValue* a = new ArrayValue;
  ValueRef held = ValueRef::Adopt(a);
  a->CopyHeader(*this);
  a->prototype_ = prototype_ ? prototype_->Clone() : NewVariant();
  a->dims_ = dims_;
  // The copy keeps the elements' values.
  CopyNode(a->root_, root_);
  return held;
}

// The pointers are borrowed and stay valid only while the array keeps its elements.
std::vector<Value*> ArrayValue::Elements() const {
  std::vector<Value*> list;
  ForEachElement(root_, [&list](Value* e) { list.push_back(e); });
  return list;
}

uint32_t ArrayValue::ByteSize() {
  uint32_t n = 0;
  ForEachElement(root_, [&n](Value* e) { n += e->ByteSize(); });
  return n;
}

uint8_t* ArrayValue::Serialise(uint8_t* at) {
  ForEachElement(root_, [&at](Value* e) { at = e->Serialise(at); });
  return at;
}

// Fills the existing elements in the order in which Serialise wrote them, so the array must
// already have the same dimensions.
const uint8_t* ArrayValue::Deserialise(const uint8_t* at) {
  ForEachElement(root_, [&at](Value* e) { at = e->Deserialise(at); });
  return at;
}

/*
 * Fills the fields of engine objects from parsed JSON, with each problem in the content raised as
 * a ContentError that carries the file and a JSON pointer to the value. Read opens a frame for an
 * object and runs the caller's field visit, which calls back one method per field. Those methods
 * fetch their value through Take, which looks at the top of the frame stack, so nested records and
 * lists have to be opened and closed in strict order. Take also notes the name of each field asked
 * for, and closing a record rejects keys that nobody named. A field left out of the JSON keeps the
 * value it had. References are looked up through the RefResolver, while syntax and type checks are
 * made here.
 */
#include "engine/content/JsonFieldReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <typeindex>

#include "engine/core/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

using nlohmann::json;

// Enough of a value to recognise it in a message without flooding it.
std::string DescribeJson(const json& j) {
  std::string text = j.dump();
  // The cut text is 40 characters in all: 37 of the value and the three dots.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return std::string(j.type_name()) + " " + text;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // The -1 lets Colour tell a bad digit from a real 0.
  return -1;
}

}  // namespace

std::string EscapePointerToken(std::string_view key) {
  std::string out;
  // One pass over the key, so the "~" of an escape just written is not escaped again: "a/b~c"
  // becomes "a~1b~0c".
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

JsonFieldReader::JsonFieldReader(std::string file, RefResolver& refs) : file_(std::move(file)), refs_(refs) {}

JsonFieldReader::~JsonFieldReader() = default;

void JsonFieldReader::Fail(const std::string& pointer, const std::string& what) const {
  throw ContentError(file_, pointer, what);
}

void JsonFieldReader::Read(const json& object, const std::string& pointer, const std::string& owner,
                           std::initializer_list<std::string_view> reserved,
                           const std::function<void(FieldVisitor&)>& fields) {
  if (!object.is_object()) Fail(pointer, "expected an object, got " + DescribeJson(object));
  // A throw leaves the reader as it was, so the caller may go on using it.
  const std::size_t depth = frames_.size();
  try {
    PushRecord(object, pointer, owner);
    // Seeding the named keys with the caller's own makes CloseRecord accept them without a field
    // visiting them. They are views, so their text must live until the record closes.
    frames_.back().named.assign(reserved.begin(), reserved.end());
    fields(*this);
    CloseRecord();
  } catch (...) {
    // Only the frame stack is rolled back; fields filled before the throw keep their new values.
    frames_.resize(depth);
    throw;
  }
}

// The frame points at the JSON node and does not copy it, so the document must outlive the record.
// Pushing may move the stack in memory, so a reference to an earlier frame must not be used
// afterwards.
void JsonFieldReader::PushRecord(const json& object, std::string pointer, std::string owner) {
  frames_.push_back(Frame{&object, std::move(pointer), std::move(owner), false, 0, {}});
}

// Compares the keys present with the names collected by Take, so it must run after the last field
// of the record has been visited. On an unknown key it throws before the pop, and Read's handler
// then removes the frame.
void JsonFieldReader::CloseRecord() {
  const Frame& f = frames_.back();
  for (const auto& [key, value] : f.node->items())
    if (std::find(f.named.begin(), f.named.end(), key) == f.named.end())
      Fail(f.pointer + "/" + EscapePointerToken(key), "unknown field \"" + key + "\" of " + f.owner);
  frames_.pop_back();
}

const json* JsonFieldReader::Take(const char* name, std::string& pointer) {
  Frame& f = frames_.back();
  // A mismatch here is a mistake in the code that visits the fields, not in the content, hence
  // logic_error and not ContentError.
  if (f.list != (name == nullptr))
    throw std::logic_error("a list element has no name and a record field has one");
  if (!name) {
    pointer = f.pointer + "/" + std::to_string(f.element);
    // The index is not range checked by the JSON library, so Element must have been given one
    // below the count from BeginList.
    return &(*f.node)[f.element];
  }
  // Noted before the lookup and whatever the value turns out to be. Only a view of the name is
  // kept, so the characters must stay valid until the record closes, as a string literal's do.
  f.named.emplace_back(name);
  pointer = f.pointer + "/" + EscapePointerToken(name);
  auto it = f.node->find(name);
  return it == f.node->end() ? nullptr : &*it;
}

std::int32_t JsonFieldReader::IntAt(const json& j, const std::string& at) const {
  // A number written with a fraction or exponent, such as 3.0, is stored as floating point and is
  // refused.
  if (!j.is_number_integer()) Fail(at, "expected an integer, got " + DescribeJson(j));
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  // The parser stores non-negative integers as unsigned. Testing those as unsigned matters:
  // 18446744073709551615 read as a signed 64-bit value would be -1 and seem to fit. 2147483647
  // passes and 2147483648 does not.
  bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                     : j.get<std::int64_t>() >= lo && j.get<std::int64_t>() <= hi;
  if (!fits) Fail(at, "integer " + j.dump() + " is out of the 32-bit range");
  return static_cast<std::int32_t>(j.get<std::int64_t>());
}

void JsonFieldReader::Int(const char* name, std::int32_t& v) {
  std::string at;
  if (const json* j = Take(name, at)) v = IntAt(*j, at);
}

namespace {

bool ReadNumber(const json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Checked while still a double, since converting a value beyond the float range is undefined.
  // 1e39 is refused here; integers are accepted like other numbers.
  if (std::fabs(d) > FLT_MAX) return false;
  out = static_cast<float>(d);
  return true;
}

// Fills `out` from an array of exactly `n` numbers.
bool ReadNumbers(const json& j, std::size_t n, float* out) {
  // A failure part way leaves the earlier numbers written to `out`, so callers pass a local array
  // and copy it to the field only on success.
  if (!j.is_array() || j.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!ReadNumber(j[i], out[i])) return false;
  return true;
}

}  // namespace

void JsonFieldReader::Float(const char* name, float& v) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  if (!ReadNumber(*j, v)) Fail(at, "expected a number that fits a float, got " + DescribeJson(*j));
}

void JsonFieldReader::Double(const char* name, double& v) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  if (!j->is_number() || !std::isfinite(j->get<double>()))
    Fail(at, "expected a number, got " + DescribeJson(*j));
  v = j->get<double>();
}

void JsonFieldReader::Bool(const char* name, bool& v) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  if (!j->is_boolean()) Fail(at, "expected true or false, got " + DescribeJson(*j));
  v = j->get<bool>();
}

void JsonFieldReader::String(const char* name, std::string& v) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  if (!j->is_string()) Fail(at, "expected a string, got " + DescribeJson(*j));
  v = j->get<std::string>();
}

void JsonFieldReader::NullableString(const char* name, std::optional<std::string>& v) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  // Three outcomes: a missing key keeps the old value, null clears it, and "" sets an empty
  // string, which is not the same as none.
  if (j->is_null()) {
    v.reset();
    return;
  }
  if (!j->is_string()) Fail(at, "expected a string or null, got " + DescribeJson(*j));
  v = j->get<std::string>();
}

void JsonFieldReader::Vector2(const char* name, Vec2& v) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  float xy[2];
  if (!ReadNumbers(*j, 2, xy)) Fail(at, "expected [x, y], got " + DescribeJson(*j));
  v = {xy[0], xy[1]};
}

void JsonFieldReader::Vector3(const char* name, Vec3& v) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  float xyz[3];
  if (!ReadNumbers(*j, 3, xyz)) Fail(at, "expected [x, y, z], got " + DescribeJson(*j));
  v = {xyz[0], xyz[1], xyz[2]};
}

// The content holds three angles, not the four numbers of a quaternion, and the conversion happens
// here.
void JsonFieldReader::Rotation(const char* name, Quat& v) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  float e[3];
  if (!ReadNumbers(*j, 3, e)) Fail(at, "expected Euler angles in degrees [x, y, z], got " + DescribeJson(*j));
  v = Quat::Euler(e[0], e[1], e[2]);
}

void JsonFieldReader::Colour(const char* name, Color& v) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  // Starting from ones gives an opaque alpha when only three channels are written, and lets the
  // range check below cover all four entries in either case.
  float c[4] = {1, 1, 1, 1};
  bool ok = false;
  if (j->is_array() && (j->size() == 3 || j->size() == 4)) {
    // Arrays use the 0 to 1 scale, so [255, 0, 0] is an error and is not rescaled.
    ok = ReadNumbers(*j, j->size(), c) && std::all_of(c, c + 4, [](float x) { return x >= 0 && x <= 1; });
  } else if (j->is_string()) {
    const std::string& s = j->get_ref<const std::string&>();
    // With the "#", the two lengths are 7 and 9. Both are odd, so the pairs read from index 1
    // never run past the end.
    if (s.size() == 7 || s.size() == 9) {
      ok = s[0] == '#';
      for (std::size_t i = 1; ok && i < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        ok = hi >= 0 && lo >= 0;
        // Positions 1, 3, 5 and 7 halve to channels 0 to 3. "#FF8000" gives 255/255 = 1, 128/255 =
        // about 0.502, and 0, with alpha left at 1. After a bad digit the number written is
        // meaningless, but `ok` is false and the field is not touched.
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
    }
  }
  if (!ok)
    Fail(at,
         "expected a colour [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB[AA]\", got " + DescribeJson(*j));
  v = {c[0], c[1], c[2], c[3]};
}

// Accepts a member's name, matched exactly including case, or its integer value. The list of known
// names is built up front because both error messages use it.
void JsonFieldReader::Enum(const char* name, std::int32_t& v, std::span<const EnumMember> members) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  std::string known;
  for (const EnumMember& m : members) known += (known.empty() ? "" : ", ") + std::string(m.name);
  if (j->is_string()) {
    const std::string& s = j->get_ref<const std::string&>();
    for (const EnumMember& m : members)
      if (s == m.name) {
        v = m.value;
        return;
      }
    if (members.empty()) Fail(at, "this enumeration has no member names; give its value as an integer");
    Fail(at, "unknown member \"" + s + "\"; expected one of " + known);
  }
  if (!j->is_number_integer()) Fail(at, "expected a member name or an integer, got " + DescribeJson(*j));
  std::int32_t raw = IntAt(*j, at);
  // Without names any value goes; with names, a number must still be one of them.
  bool member = members.empty() || std::any_of(members.begin(), members.end(),
                                               [raw](const EnumMember& m) { return m.value == raw; });
  if (!member) Fail(at, std::to_string(raw) + " is not the value of any member; expected one of " + known);
  v = raw;
}

// A plain string is the path of an object in the same file, and {"asset": name} is other content,
// which is looked up at once through FindContent. Null empties the handle, while a missing key
// leaves it as it was.
void JsonFieldReader::Ref(const char* name, HandleBase& h, const RefKind& kind) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  if (j->is_null()) {
    h.Reset();
    return;
  }
  Object* named = nullptr;
  std::string what;
  if (j->is_string()) {
    what = "\"" + j->get<std::string>() + "\"";
    named = refs_.FindObject(j->get_ref<const std::string&>());
    // Checked before `fit` is called, so that a wrong path and an object of the wrong kind give
    // different messages.
    if (!named) Fail(at, "reference " + what + " names no object of this file");
  } else if (j->is_object() && j->size() == 1 && j->contains("asset") && (*j)["asset"].is_string()) {
    const std::string& content = (*j)["asset"].get_ref<const std::string&>();
    what = "{\"asset\": \"" + content + "\"}";
    try {
      named = refs_.FindContent(content);
    } catch (const ContentError& e) {
      // An error in the other file is raised again at this reference, with its own message
      // appended, so a chain of files can be followed from the one that started the load.
      Fail(at, "while loading \"" + content + "\": " + e.what());
    }
    if (!named) Fail(at, "reference " + what + " names no content file");
  } else {
    Fail(at, "expected null, an object path or {\"asset\": name}, got " + DescribeJson(*j));
  }
  // The handle takes what `fit` returns, which need not be the object that was named.
  Object* target = kind.fit(named);
  if (!target)
    Fail(at, "reference " + what + " does not fit the field (" + kind.typeName + " of the field's class)");
  h = HandleBase(target);
}

void JsonFieldReader::AssetName(const char* name, AssetRefBase& ref) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  if (j->is_null()) {
    ref.SetName({});
    return;
  }
  // The size test refuses extra keys beside "asset", and `contains` must come before the index,
  // because indexing a const object needs the key to exist.
  if (!(j->is_object() && j->size() == 1 && j->contains("asset") && (*j)["asset"].is_string()))
    Fail(at, "expected null or {\"asset\": name}, got " + DescribeJson(*j));
  const std::string& content = (*j)["asset"].get_ref<const std::string&>();
  bool exists = false;
  try {
    // Only the name is stored in the field, so existence is all that is asked of the resolver; a
    // typo is still reported here and not when the asset is first used.
    exists = refs_.HasContent(content);
  } catch (const ContentError& e) {
    Fail(at, "while looking for \"" + content + "\": " + e.what());
  }
  if (!exists) Fail(at, "reference {\"asset\": \"" + content + "\"} names no content file");
  ref.SetName(content);
}

void JsonFieldReader::EventField(const char* name, Event& e) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return;
  if (!j->is_array()) Fail(at, "expected an array of calls, got " + DescribeJson(*j));
  // Calls gather in a local list and replace the event's own at the end, so an error in a later
  // call leaves the event unchanged. An empty array therefore clears it.
  std::vector<PersistentCall> calls;
  for (std::size_t i = 0; i < j->size(); ++i) {
    const json& node = (*j)[i];
    const std::string here = at + "/" + std::to_string(i);
    if (!node.is_object())
      Fail(here, "expected a call {\"target\", \"component\", \"method\"}, got " + DescribeJson(node));
    // Calls are read straight from the node without a frame, so CloseRecord does not see their
    // keys and they are checked by hand.
    for (const auto& [key, value] : node.items())
      if (key != "target" && key != "component" && key != "method" && key != "argument")
        Fail(here + "/" + EscapePointerToken(key), "unknown key \"" + key + "\" of a call");
    // Returns a reference into the JSON node, not a copy; a missing key is reported at the call, a
    // wrong type at the key itself.
    auto text = [&](const char* key) -> const std::string& {
      auto it = node.find(key);
      if (it == node.end()) Fail(here, std::string("a call needs a \"") + key + "\"");
      if (!it->is_string()) Fail(here + "/" + key, "expected a string, got " + DescribeJson(*it));
      return it->get_ref<const std::string&>();
    };
    const std::string& path = text("target");
    const std::string& className = text("component");
    const std::string& methodName = text("method");

    // The cast also gives null when the path names something other than a GameObject, and both
    // cases share one message.
    auto* target = dynamic_cast<GameObject*>(refs_.FindObject(path));
    if (!target) Fail(here + "/target", "\"" + path + "\" names no object of this file");
    const ComponentType* type = TypeRegistry::Global().FindComponent(className);
    if (!type) Fail(here + "/component", "unknown component type \"" + className + "\"");
    Component* component = nullptr;
    for (const auto& owned : target->components()) {
      Component& c = *owned;
      // The match is on the exact class, so a component of a derived class is not found under its
      // base's name. With several of the same class, the first live one in the object's order is
      // taken.
      if (c.alive() && std::type_index(typeid(c)) == type->type) {
        component = &c;
        break;
      }
    }
    if (!component) Fail(here + "/component", "object \"" + path + "\" has no " + className + " component");
    const MethodInfo* method = TypeRegistry::Global().FindMethod(type->type, methodName);
    if (!method) Fail(here + "/method", className + " has no registered operation \"" + methodName + "\"");

    const std::string call = className + "." + methodName;
    std::int32_t argument = 0;
    HandleBase objectArgument;
    auto arg = node.find("argument");
    // The argument must be present exactly when the operation takes one, so there is no silent
    // default.
    if (method->takesArgument && arg == node.end())
      Fail(here, call + " takes an argument; give one as \"argument\"");
    if (!method->takesArgument && arg != node.end()) Fail(here + "/argument", call + " takes no argument");
    if (arg != node.end() && method->objectFit) {
      // An object argument is named by its path in this file, as references are.
      if (!arg->is_string()) Fail(here + "/argument", call + " takes an object, named by its path");
      const std::string& argPath = arg->get_ref<const std::string&>();
      Object* named = refs_.FindObject(argPath);
      if (!named) Fail(here + "/argument", "\"" + argPath + "\" names no object of this file");
      // Turns the named object into what the operation accepts, or null when it offers nothing
      // suitable.
      Object* fitted = method->objectFit(named);
      if (!fitted) {
        // Looked up only to name the wanted class in the message; without a known type it says
        // "component".
        const ComponentType* wanted =
            method->objectType ? TypeRegistry::Global().FindComponent(std::type_index(*method->objectType))
                               : nullptr;
        Fail(here + "/argument", "\"" + argPath + "\" has no " + (wanted ? wanted->name : "component") +
                                     " for " + call + " to take");
      }
      objectArgument = HandleBase(fitted);
    } else if (arg != node.end()) {
      argument = IntAt(*arg, here + "/argument");
      // A bool is written as 0 or 1; JSON true and false were already refused by IntAt as not
      // being integers.
      if (method->argumentIsBool && argument != 0 && argument != 1)
        Fail(here + "/argument", call + " takes a bool, given as 0 or 1, not " + std::to_string(argument));
    }
    calls.push_back(
        PersistentCall{Handle<Component>(component), method->name, argument, method, objectArgument});
  }
  e.persistentCalls = std::move(calls);
}

bool JsonFieldReader::BeginRecord(const char* name) {
  std::string at;
  const json* j = Take(name, at);
  // Nothing was pushed, so the caller must not call EndRecord after false; that would close the
  // enclosing record.
  if (!j) return false;
  if (!j->is_object()) Fail(at, "expected an object, got " + DescribeJson(*j));
  const Frame& parent = frames_.back();
  // Builds the path shown in messages: a record at element 2 of the list "items" in Shop is
  // "Shop.items[2]". It must be finished before PushRecord, which may invalidate `parent`.
  std::string owner =
      name ? parent.owner + "." + name : parent.owner + "[" + std::to_string(parent.element) + "]";
  PushRecord(*j, std::move(at), std::move(owner));
  return true;
}

void JsonFieldReader::EndRecord() {
  CloseRecord();
}

// An empty array returns true with a count of 0, whereas a missing key returns false and leaves
// `count` alone. Only after true may EndList be called.
bool JsonFieldReader::BeginList(const char* name, std::size_t& count) {
  std::string at;
  const json* j = Take(name, at);
  if (!j) return false;
  if (!j->is_array()) Fail(at, "expected an array, got " + DescribeJson(*j));
  const Frame& parent = frames_.back();
  std::string owner =
      name ? parent.owner + "." + name : parent.owner + "[" + std::to_string(parent.element) + "]";
  count = j->size();
  frames_.push_back(Frame{j, std::move(at), std::move(owner), true, 0, {}});
  return true;
}

// Acts on the top frame, so a record or list opened for the previous element must be closed first.
// It has to be called before an element is read, or Take returns the one last selected.
void JsonFieldReader::Element(std::size_t index) {
  frames_.back().element = index;
}

void JsonFieldReader::EndList() {
  // A list has no keys, so unlike a record it is dropped without a check, and elements that were
  // not read go unreported.
  frames_.pop_back();
}

}  // namespace engine

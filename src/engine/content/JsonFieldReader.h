#pragma once
// The field visitor that fills reflected fields from a JSON node. Private to the engine layer: only
// its .cpp files include this, so the framework and the game never see the JSON library.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Fields.h"

namespace engine {

// Finds what a reference in content names. The reader parses the reference and reports errors;
// the resolver only looks things up, so each kind of file (scene, template, data asset, and later
// a copy being instantiated) brings its own.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // An object of the file being read by its path of names ("UI/Canvas/Pause Panel"); none when
  // nothing has that path.
  virtual Object* FindObject(std::string_view path) = 0;
  // A data asset, or a template's root object, by content name; none when there is no such file.
  // A file that exists but is bad throws its own ContentError.
  virtual Object* FindContent(std::string_view name) = 0;
  // Whether a content file of that name exists, without reading it (a bad name throws).
  virtual bool HasContent(std::string_view name) { return FindContent(name) != nullptr; }
};

class JsonFieldReader final : public FieldVisitor {
 public:
  JsonFieldReader(std::string file, RefResolver& refs);
  ~JsonFieldReader() override;

  // Fills the fields that `fields` visits from a JSON object found at `pointer` in the file. Keys in
  // `reserved` belong to the caller; any other key no field names is an error, so a typo in
  // content never goes unnoticed. `owner` names the class in messages.
  void Read(const nlohmann::json& object, const std::string& pointer, const std::string& owner,
            std::initializer_list<std::string_view> reserved,
            const std::function<void(FieldVisitor&)>& fields);

  void Int(const char* name, std::int32_t& v) override;
  void Float(const char* name, float& v) override;
  void Double(const char* name, double& v) override;
  void Bool(const char* name, bool& v) override;
  void String(const char* name, std::string& v) override;
  void NullableString(const char* name, std::optional<std::string>& v) override;
  void Vector2(const char* name, Vec2& v) override;
  void Vector3(const char* name, Vec3& v) override;
  void Rotation(const char* name, Quat& v) override;
  void Colour(const char* name, Color& v) override;
  void Enum(const char* name, std::int32_t& v, std::span<const EnumMember> members) override;
  void Ref(const char* name, HandleBase& h, const RefKind& kind) override;
  // null or {"asset": name} of a file that exists; the file itself is read when the asset is.
  void AssetName(const char* name, AssetRefBase& ref) override;
  // [{"target": object path, "component": registered class, "method": registered operation,
  //   "argument": integer, exactly when the operation takes one}, ...]
  void EventField(const char* name, Event& e) override;
  bool BeginRecord(const char* name) override;
  void EndRecord() override;
  bool BeginList(const char* name, std::size_t& count) override;
  void Element(std::size_t index) override;
  void EndList() override;

 private:
  struct Frame {
    const nlohmann::json* node;  // an object for a record, an array for a list
    std::string pointer;
    std::string owner;
    bool list = false;
    std::size_t element = 0;
    std::vector<std::string_view> named;  // keys the record's fields asked for
  };

  // The value for a field of the current record, or the current element of a list; null when the
  // record leaves the field out, which keeps the constructor's default.
  const nlohmann::json* Take(const char* name, std::string& pointer);
  void PushRecord(const nlohmann::json& object, std::string pointer, std::string owner);
  void CloseRecord();
  std::int32_t IntAt(const nlohmann::json& j, const std::string& pointer) const;
  [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const;

  std::string file_;
  RefResolver& refs_;
  std::vector<Frame> frames_;
};

// A JSON pointer token for an object key ("a/b" becomes "a~1b").
std::string EscapePointerToken(std::string_view key);
// A value's type and a short excerpt of it, for messages.
std::string DescribeJson(const nlohmann::json& j);

}  // namespace engine

// The scene and template loader on any file: a scene is loaded, started and run for a few frames;
// a template is loaded, copied into the world and run the same. Bad content is a ContentError;
// whatever a creation or frame callback throws is logged by the world and the frame goes on.
// A scene is also built a second time on a new world after its content was loaded ahead (as a
// waiting scene load does), and must build the same objects or fail with the same error.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/content/AssetStore.h"
#include "engine/core/ContentError.h"
#include "engine/scene/Fields.h"
#include "engine/scene/ObjectRegistry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ContentRoot();
  return 0;
}

namespace {

// Every field of what it is shown, as text: numbers by their bits, references by their target's
// name, so that two builds can be compared value for value.
class FieldPrinter final : public engine::FieldVisitor {
 public:
  explicit FieldPrinter(std::string& out) : out_(out) {}
  void Int(const char* n, std::int32_t& v) override { Put(n, std::to_string(v)); }
  void Float(const char* n, float& v) override { Put(n, Bits(v)); }
  void Bool(const char* n, bool& v) override { Put(n, v ? "true" : "false"); }
  void String(const char* n, std::string& v) override { Put(n, '"' + v + '"'); }
  void Vector2(const char* n, engine::Vec2& v) override { Put(n, Bits(v.x) + "," + Bits(v.y)); }
  void Vector3(const char* n, engine::Vec3& v) override {
    Put(n, Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z));
  }
  void Rotation(const char* n, engine::Quat& v) override {
    Put(n, Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z) + "," + Bits(v.w));
  }
  void Colour(const char* n, engine::Color& v) override {
    Put(n, Bits(v.r) + "," + Bits(v.g) + "," + Bits(v.b) + "," + Bits(v.a));
  }
  void Enum(const char* n, std::int32_t& v, std::span<const engine::EnumMember>) override {
    Put(n, std::to_string(v));
  }
  void Ref(const char* n, engine::HandleBase& h, const engine::RefKind&) override {
    const engine::Object* o = h.GetObject();
    Put(n, o ? "->" + o->name : "none");
  }
  void EventField(const char* n, engine::Event&) override { Put(n, "event"); }
  bool BeginRecord(const char* n) override {
    Put(n, "{");
    return true;
  }
  void EndRecord() override { out_ += "}"; }
  bool BeginList(const char* n, std::size_t& count) override {
    Put(n, "[" + std::to_string(count));
    return true;
  }
  void Element(std::size_t) override { out_ += ";"; }
  void EndList() override { out_ += "]"; }

 private:
  void Put(const char* n, const std::string& v) { out_ += std::string(" ") + (n ? n : "") + "=" + v; }
  static std::string Bits(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(f));
    return text;
  }
  std::string& out_;
};

std::string Described(engine::GameObject& o) {
  std::string out = o.name + (o.activeSelf() ? "" : " inactive");
  for (const auto& c : o.components()) {
    out += "\n  " + std::to_string(c->enabled()) + ":";
    FieldPrinter printer(out);
    c->Fields(printer);
  }
  return out + "\n";
}

// What a scene build gave: its error, or its objects in creation order and the templates loaded
// for it (in name order: loaded ahead, they were made earlier), every field of every component.
std::string BuildOutcome(engine::World& world, bool loadAhead) {
  try {
    if (loadAhead) {
      engine::AssetStore& assets = world.assets();
      assets.LoadAhead(assets.ReadScene("Fuzz"));
      while (assets.LoadAheadStep()) {
      }
    }
    world.LoadScene("Fuzz");
  } catch (const engine::ContentError& e) {
    return std::string("error: ") + e.what();
  }
  std::string out;
  std::vector<std::string> templates;
  for (const auto& o : world.registry().objects()) {
    if (!o || !o->alive()) continue;
    if (o->isTemplate())
      templates.push_back(Described(*o));
    else
      out += Described(*o);
  }
  std::sort(templates.begin(), templates.end());
  for (const std::string& t : templates) out += "template " + t;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::AsText(data, size);
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  const bool isTemplate = doc.is_object() && doc.contains("type") && doc["type"] == "Template";
  fuzz::PrepareGameTypes();
  fuzz::WriteContent(isTemplate ? "Prefabs/Fuzz.json" : "Scenes/Fuzz.json", text);
  auto world = fuzz::MakeWorld();
  try {
    if (isTemplate) {
      if (engine::GameObject* original = world->assets().LoadTemplate("Prefabs/Fuzz"))
        world->Instantiate(*original);
    } else {
      world->LoadScene("Fuzz");
    }
    world->StartNewComponents();
    for (int i = 0; i < 3; ++i) world->Step(1.0 / 60.0);
  } catch (const engine::ContentError&) {
  }
  if (!isTemplate) {
    world.reset();
    auto atOnce = fuzz::MakeWorld();
    const std::string built = BuildOutcome(*atOnce, false);
    atOnce.reset();
    auto ahead = fuzz::MakeWorld();
    if (const std::string aheadBuilt = BuildOutcome(*ahead, true); aheadBuilt != built) {
      std::fprintf(stderr, "loaded ahead, the scene built otherwise:\n%s\nagainst, at once:\n%s\n",
                   aheadBuilt.c_str(), built.c_str());
      std::abort();
    }
  }
  return 0;
}

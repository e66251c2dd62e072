#include "app/session/RedrawGate.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <typeinfo>

#include "engine/content/AssetStore.h"
#include "engine/physics/Camera.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Outline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"

namespace desktop {

namespace {

// A 64-bit running hash, a word at a time, mixed once more at the end: each step is one to one
// in the running value, so a screen that differs in one word always reads differently, and two
// that differ in more read alike by chance once in about 2^64 frames. A crowd's walk hashes tens
// of thousands of words a frame, one after another: a step is an exclusive or and a product.
class Hasher {
 public:
  void Word(std::uint64_t w) { h_ = (h_ ^ w) * 0x9e3779b97f4a7c15ull; }
  void Float(float f) { Word(Bits(f)); }
  // Two floats in one word: a crowd's walk hashes tens of thousands a frame, and each word costs a
  // full mix.
  void Floats(float a, float b) { Word(static_cast<std::uint64_t>(Bits(a)) << 32 | Bits(b)); }
  void Bytes(std::string_view s) {
    Word(s.size());
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      Word(w);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    Word(tail);
  }
  std::uint64_t value() const {
    std::uint64_t v = h_;
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdull;
    v ^= v >> 33;
    return v;
  }

 private:
  static std::uint32_t Bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Every value of a component's fields into the hash, in the order the component lists them.
class FieldHasher final : public engine::FieldVisitor {
 public:
  explicit FieldHasher(Hasher& h) : h_(h) {}
  void Int(const char*, std::int32_t& v) override { h_.Word(static_cast<std::uint32_t>(v)); }
  void Float(const char*, float& v) override { h_.Float(v); }
  void Bool(const char*, bool& v) override { h_.Word(v ? 1 : 2); }
  void String(const char*, std::string& v) override { h_.Bytes(v); }
  void NullableString(const char*, std::optional<std::string>& v) override {
    h_.Word(v ? 1 : 0);
    if (v) h_.Bytes(*v);
  }
  void Vector2(const char*, engine::Vec2& v) override { h_.Floats(v.x, v.y); }
  void Vector3(const char*, engine::Vec3& v) override { h_.Floats(v.x, v.y), h_.Float(v.z); }
  void Rotation(const char*, engine::Quat& q) override { h_.Floats(q.x, q.y), h_.Floats(q.z, q.w); }
  void Colour(const char*, engine::Color& c) override { h_.Floats(c.r, c.g), h_.Floats(c.b, c.a); }
  void Enum(const char*, std::int32_t& v, std::span<const engine::EnumMember>) override {
    h_.Word(static_cast<std::uint32_t>(v));
  }
  void Ref(const char*, engine::HandleBase& handle, const engine::RefKind&) override {
    const engine::Object* o = handle.GetObject();
    h_.Word(o ? (static_cast<std::uint64_t>(o->id()) << 32 | o->generation()) : 0);
  }
  void EventField(const char*, engine::Event&) override {}
  bool BeginRecord(const char*) override { return true; }
  void EndRecord() override {}
  bool BeginList(const char*, std::size_t& count) override {
    h_.Word(count);
    return true;
  }
  void Element(std::size_t) override {}
  void EndList() override {}

 private:
  Hasher& h_;
};

bool IsOn(const engine::Animator& animator, const std::string& name) {
  return !name.empty() && animator.GetBool(name);
}

// Whether the renderer draws from this component: the engine's drawn classes are final, so an
// exact type test is enough.
bool Drawn(const std::type_info& type) {
  return type == typeid(engine::MeshRenderer) || type == typeid(engine::Animator) ||
         type == typeid(engine::Outline) || type == typeid(engine::Image) || type == typeid(engine::Text) ||
         type == typeid(engine::Button) || type == typeid(engine::Canvas) ||
         type == typeid(engine::CanvasScaler) || type == typeid(engine::RectTransform) ||
         type == typeid(engine::Camera);
}

struct Walk {
  Hasher& h;
  FieldHasher fields{h};
  const std::map<std::string, RedrawGate::Loops, std::less<>>& loops;
  bool loopsOnGameClock = false, loopsOnUnscaled = false;

  // As the renderer walks the scene: an inactive object hides all under it.
  void Visit(const engine::GameObject& o) {
    h.Word(static_cast<std::uint64_t>(o.id()) << 32 | o.generation());
    if (!o.activeInHierarchy()) {
      h.Word(0);
      return;
    }
    h.Word(static_cast<std::uint32_t>(o.layer));
    h.Bytes(o.name);
    const engine::Transform& t = o.transform;
    const engine::Vec3 p = t.localPosition, s = t.localScale;
    const engine::Quat q = t.localRotation;
    h.Floats(p.x, p.y), h.Floats(p.z, q.x), h.Floats(q.y, q.z), h.Floats(q.w, s.x), h.Floats(s.y, s.z);
    for (const auto& owned : o.components()) {
      const engine::Component& c = *owned;
      if (!c.alive()) continue;
      const std::type_info& type = typeid(c);
      static_assert(alignof(std::type_info) >= 4);
      // The class by its type_info's address (aligned, so the low bits are free for the flag): the
      // same class gives the same one all along, and hash_code would hash its name each time.
      h.Word(reinterpret_cast<std::uintptr_t>(&type) ^ (c.enabled() ? 1u : 2u));
      if (!c.enabled() || !Drawn(type)) continue;
      // The visitor only reads; Fields takes its fields by reference for the readers.
      const_cast<engine::Component&>(c).Fields(fields);
      if (type == typeid(engine::Animator)) Animator(static_cast<const engine::Animator&>(c));
    }
    h.Word(t.children().size());
    for (const engine::Transform* child : t.children()) Visit(child->gameObject());
  }

  void Animator(const engine::Animator& a) {
    for (const auto& [name, on] : a.bools()) h.Bytes(name), h.Word(on ? 1 : 2);
    for (const auto& [name, trigger] : a.triggers())
      h.Bytes(name), h.Word(static_cast<std::uint64_t>(trigger.count) << 1 | (trigger.set ? 1 : 0));
    auto style = loops.find(a.controller);
    if (style == loops.end()) return;
    loopsOnGameClock = loopsOnGameClock || IsOn(a, style->second.walk) || IsOn(a, style->second.wave);
    loopsOnUnscaled = loopsOnUnscaled || IsOn(a, style->second.tap);
  }
};

}  // namespace

// The renderer's motions file (Renderer::kMotionsFile); a file it refuses stops the renderer, so
// here only the names of the looping motions' bools are taken from it.
void RedrawGate::ReadLoops(const std::string& root) {
  loops_.clear();
  std::ifstream in(std::filesystem::path(root) / "Motions.json", std::ios::binary);
  if (!in) return;
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("controllers") || !doc["controllers"].is_object()) return;
  for (const auto& item : doc["controllers"].items()) {
    const nlohmann::json& fields = item.value();
    const auto name = [&fields](const char* field) {
      return fields.is_object() && fields.contains(field) && fields[field].is_string()
                 ? fields[field].get<std::string>()
                 : std::string();
    };
    loops_[item.key()] = {name("walkWhile"), name("waveWhile"), name("tapWhile")};
  }
}

RedrawGate::Reading RedrawGate::Read(const engine::World& world, int width, int height, const Extras& input) {
  // The motions are content, read again when the world's content is another, as the renderer does.
  if (const std::string& root = world.assets().root(); !stylesRead_ || root != stylesRoot_) {
    ReadLoops(root);
    stylesRoot_ = root;
    stylesRead_ = true;
  }
  Hasher h;
  const engine::ScreenState& screen = world.screen();
  h.Word(static_cast<std::uint32_t>(screen.width)), h.Word(static_cast<std::uint32_t>(screen.height));
  h.Float(screen.safeArea.x), h.Float(screen.safeArea.y), h.Float(screen.safeArea.width),
      h.Float(screen.safeArea.height);
  // The camera the scene is seen through, wherever it is in the scene.
  if (const engine::Camera* camera = engine::Camera::main()) {
    const engine::Vec3 p = camera->transform().position();
    const engine::Quat q = camera->transform().rotation();
    h.Word(camera->id());
    h.Float(p.x), h.Float(p.y), h.Float(p.z), h.Float(q.x), h.Float(q.y), h.Float(q.z), h.Float(q.w);
  }
  Walk walk{h, FieldHasher{h}, loops_};
  world.ForEachObject([&](const engine::GameObject& o) {
    if (!o.transform.parent()) walk.Visit(o);
  });
  return {h.value(), ReadExtras(width, height, input), walk.loopsOnGameClock, walk.loopsOnUnscaled};
}

// What the front end adds, apart: it starts no motion.
std::uint64_t RedrawGate::ReadExtras(int width, int height, const Extras& input) {
  Hasher e;
  e.Word(static_cast<std::uint32_t>(width)), e.Word(static_cast<std::uint32_t>(height));
  e.Word(reinterpret_cast<std::uintptr_t>(input.pressedButton));
  e.Word(static_cast<std::uint32_t>(input.columnX)), e.Word(static_cast<std::uint32_t>(input.columnY));
  e.Word(static_cast<std::uint32_t>(input.columnWidth)),
      e.Word(static_cast<std::uint32_t>(input.columnHeight));
  e.Float(input.sides.r), e.Float(input.sides.g), e.Float(input.sides.b), e.Float(input.sides.a);
  return e.value();
}

bool RedrawGate::Decide(const engine::World& world, int width, int height, const Extras& input) {
  const double time = world.time(), unscaled = world.unscaledTime();
  // A busy scene (its last two readings each differed from the frame before) whose motions are not
  // over is drawn whatever it shows now: its reading is left out, and the frame counts as changed,
  // as it most likely is.
  if (valid_ && !forced_ && changedInARow_ >= 2 && unreadInARow_ + 1 < readOneIn_ && time != drawnTime_ &&
      drawnTime_ < lastChange_ + kSettleSeconds) {
    ++unreadInARow_;
    ++unread_;
    lastChange_ = time;
    lastExtras_ = ReadExtras(width, height, input);
    drawnTime_ = time;
    drawnUnscaled_ = unscaled;
    ++drawn_;
    return true;
  }
  const bool afterUnread = unreadInARow_ > 0;
  unreadInARow_ = 0;
  const Reading now = Read(world, width, height, input);
  const bool differs = !valid_ || now.hash != lastHash_;
  // Read after frames left unread, the reading is compared with an older one, which it may equal
  // after a change and back: it counts as changed, and the next frame is read, so that the scene
  // is busy again only if it still changes from frame to frame.
  const bool changed = differs || afterUnread;
  if (changed) lastChange_ = time;
  changedInARow_ = !differs ? 0 : afterUnread ? std::min(changedInARow_, 1) : changedInARow_ + 1;
  const bool added = !valid_ || now.extras != lastExtras_;
  // A clock's motions move only while their clock runs; a one-off motion is over once the game
  // clock has passed the longest of them since the last change, and a frame drawn then shows it
  // at rest.
  const bool gameClockMoved = time != drawnTime_;
  const bool draw = forced_ || changed || added ||
                    (gameClockMoved && (now.loopsOnGameClock || drawnTime_ < lastChange_ + kSettleSeconds)) ||
                    (unscaled != drawnUnscaled_ && now.loopsOnUnscaled);
  valid_ = true;
  lastHash_ = now.hash;
  lastExtras_ = now.extras;
  forced_ = false;
  if (draw) {
    drawnTime_ = time;
    drawnUnscaled_ = unscaled;
    ++drawn_;
  } else {
    ++skipped_;
  }
  return draw;
}

}  // namespace desktop

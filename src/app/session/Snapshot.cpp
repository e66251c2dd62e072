/*
 * Writes the state of the running game as one JSON tree and answers questions about it.
 * TakeSnapshot builds the tree, drawing on the small builders above it for areas, roads, units and
 * the rest. A missing object becomes null, false, an empty list or an absent key, so a snapshot
 * can be taken even without a world. FindPath walks a dotted path into such a tree, and Compare
 * tests one value against an expected one. StateDigest hashes a snapshot's text, so its result
 * depends on which keys are written and in what order, and DigestText prints it.
 */
#include "app/session/Snapshot.h"

#include <charconv>
#include <cstdio>

#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Animator.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "framework/core/GameBrain.h"
#include "framework/core/PrefsBrain.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/ui/UITemplate.h"
#include "game/board/BuyAreaHolder.h"
#include "game/board/BuyState.h"
#include "game/board/FailHint.h"
#include "game/board/SetLevelMoney.h"
#include "game/hud/Holder.h"
#include "game/hud/HolderLevelButtons.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/MergeState.h"
#include "game/match/PathFollower.h"
#include "game/match/Zorbits.h"
#include "game/screen/SaveNotice.h"
#include "game/screen/SceneLoader.h"
#include "game/screen/ScreenPlacement.h"
#include "game/screen/Slider_LookAt.h"
#include "game/tutorial/TutorialFinger.h"

namespace headless {

using Json = nlohmann::ordered_json;
using namespace Vandrel::Core;

namespace {

// An unset handle gives null, while a label that is only hidden gives its text with shown false.
Json Label(const engine::Handle<engine::Text>& label) {
  if (!label) return Json();
  return Json{{"text", label->text}, {"shown", label->gameObject().activeInHierarchy()}};
}

Json Colour(const engine::Color& c) {
  return Json::array({c.r, c.g, c.b, c.a});
}

// The piece as the player sees it, with its height over the slot it sits on.
Json Piece(const Zorbits* piece, const engine::GameObject* slot) {
  if (!piece) return Json();
  const ZorbitDataObject& r = piece->zorbitData;
  Json p{{"level", r.level},
         {"group", r.holdScript},
         {"health", r.health},
         {"shown", piece->gameObject().activeInHierarchy()}};
  // The key is left out without a slot. A piece at y 1.5 over a slot at y 1 gives 0.5.
  if (slot) p["height"] = piece->transform().position().y - slot->transform.position().y;
  return p;
}

// Builds one entry per element of buyAreas, with null for one that is gone, so that an index into
// the result is the index on the board. buyTexts and upgradetexts run beside buyAreas by the same
// index and may be shorter, which is why each is checked against its own size.
Json Areas(const BuyState& board) {
  Json areas = Json::array();
  for (std::size_t i = 0; i < board.buyAreas.size(); ++i) {
    engine::GameObject* area = board.buyAreas[i].Get();
    if (!area) {
      areas.push_back(Json());
      continue;
    }
    auto* holder = area->GetComponent<BuyAreaHolder>();
    auto* slot = area->GetComponent<MergeState>();
    engine::Text* buyText = i < board.buyTexts.size() ? board.buyTexts[i].Get() : nullptr;
    // The area's level comes from the component on its buy text, not from the area itself; without
    // one it is null.
    auto* record = buyText ? buyText->GetComponent<SetLevelMoney>() : nullptr;
    Json a{{"shown", area->activeInHierarchy()},
           {"owned", holder && holder->isEnable},
           {"offered", holder && holder->isBuyable},
           {"level", record ? Json(record->level) : Json()},
           {"createLevel", slot ? Json(slot->createLevel) : Json()},
           {"framed", holder && holder->borderHolder && holder->borderHolder->activeInHierarchy()}};
    a["levelText"] = holder ? Label(holder->levelText) : Json();
    a["upgradeText"] = holder ? Label(holder->upgradeText) : Json();
    a["buyText"] = i < board.buyTexts.size() ? Label(board.buyTexts[i]) : Json();
    a["upgradeLabel"] = i < board.upgradetexts.size() ? Label(board.upgradetexts[i]) : Json();
    a["piece"] = Piece(slot ? slot->zorbits.Get() : nullptr, area);
    areas.push_back(a);
  }
  return areas;
}

Json AnimatorValues(const engine::Animator* a) {
  if (!a) return Json();
  Json bools = Json::object(), triggers = Json::object();
  for (const auto& [name, value] : a->bools()) bools[name] = value;
  for (const auto& [name, t] : a->triggers()) triggers[name] = t.count;
  return Json{{"bools", bools}, {"triggers", triggers}};
}

Json Flag(const engine::Handle<engine::GameObject>& flag) {
  engine::GameObject* f = flag.Get();
  auto* a = f ? f->GetComponent<engine::Animator>() : nullptr;
  return Json{{"gameOver", a && a->GetBool("gameOver")}};
}

// Every unit on the roads: the player's in deployment order, then the enemies in spawn order.
Json Units() {
  Json units = Json::array();
  GameManager* match = GameManager::Instance();
  if (!match) return units;
  auto add = [&](const engine::Handle<engine::GameObject>& h, const char* side) {
    engine::GameObject* o = h.Get();
    // An empty handle adds nothing, so a position in units may differ from the one in the match's
    // lists.
    if (!o) return;
    auto* z = o->GetComponent<Zorbits>();
    auto* follower = o->GetComponent<PathFollower>();
    Json u{{"side", side}, {"name", o->name}};
    // Without the component these keys are absent, not null, and FindPath then finds nothing
    // there.
    if (z) {
      u["road"] = z->zorbitData.roadIndex;
      u["level"] = z->zorbitData.level;
      u["health"] = z->zorbitData.health;
      u["damage"] = z->zorbitData.damage;
      u["ready"] = z->isReady;
      u["hatched"] = z->_animator && z->_animator->gameObject().activeInHierarchy();
      u["animator"] = AnimatorValues(z->_animator.Get());
    }
    if (follower) {
      u["distance"] = follower->distance();
      u["ratio"] = follower->DistanceTravelledRatio();
      u["speed"] = follower->speed;
      u["moving"] = static_cast<bool>(follower->path);
    }
    const engine::Vec3 p = o->transform.position();
    u["position"] = Json::array({p.x, p.y, p.z});
    units.push_back(u);
  };
  // The order of the two loops is part of the state digest, as array order goes into the text it
  // hashes.
  for (const auto& h : match->zorbitList) add(h, "player");
  for (const auto& h : match->enemyZorbitList) add(h, "enemy");
  return units;
}

Json Spawner() {
  EnemySpawner* spawner = EnemySpawner::Instance();
  if (!spawner) return Json();
  return Json{{"isGameOver", spawner->isGameOver}, {"enemiesWait", spawner->enemiesWait()}};
}

Json Tutorial() {
  TutorialFinger* t = TutorialFinger::Instance();
  if (!t) return Json();
  Json j;
  engine::Text* caption = t->tutorialText.Get();
  j["caption"] = caption ? Json(caption->text) : Json();
  j["captionShown"] = caption && caption->gameObject().activeInHierarchy();
  engine::GameObject* finger = t->tutorialObject.Get();
  j["fingerShown"] = finger && finger->activeInHierarchy();
  if (auto* rect = finger ? finger->GetComponent<engine::RectTransform>() : nullptr) {
    const engine::Vec2 at = ScreenPlacement::PivotOnScreen(*rect);
    j["finger"] = Json::array({at.x, at.y});
  }
  auto* animator = finger ? finger->GetComponent<engine::Animator>() : nullptr;
  j["tapping"] = animator && animator->GetBool("isTapTap");
  return j;
}

Json Roads() {
  Json roads = Json::array();
  FightList* fights = FightList::Instance();
  if (!fights) return roads;
  // The :: picks the record type, as the plain name here means this function.
  for (const ::Roads& record : fights->roadsList) {
    engine::GameObject* slotObject = record.road.Get();
    auto* slot = slotObject ? slotObject->GetComponent<MergeState>() : nullptr;
    engine::MeshRenderer* renderer = slot ? slot->meshRenderer.Get() : nullptr;
    Json fighters = Json::array();
    for (const auto& f : record.fightersAll) {
      engine::GameObject* o = f.Get();
      auto* z = o ? o->GetComponent<Zorbits>() : nullptr;
      engine::Animator* a = z ? z->_animator.Get() : nullptr;
      // A fighter that is gone leaves null in its place, so the others keep their index.
      fighters.push_back(o ? Json{{"name", o->name},
                                  {"enemy", o->layer == engine::Layers::Enemy},
                                  {"health", z ? Json(z->zorbitData.health) : Json()},
                                  {"attacks", a ? a->TriggerCount("attack") : 0},
                                  {"dies", a ? a->TriggerCount("die") : 0}}
                           : Json());
    }
    Json r{{"tag", slotObject ? Json(slotObject->tag) : Json()},
           {"isFightCont", record.isFightCont},
           {"isSpawnCont", record.isSpawnCont},
           {"fighters", fighters},
           {"ourFlag", Flag(record.ourFlag)},
           {"enemyFlag", Flag(record.enemyFlag)}};
    r["occupant"] = Piece(slot ? slot->zorbits.Get() : nullptr, slotObject);
    // The border is the second material, so a renderer with fewer than two gives null.
    r["border"] = renderer && renderer->materials.size() > 1 ? Colour(renderer->materials[1].color) : Json();
    roads.push_back(r);
  }
  return roads;
}

}  // namespace

// Every top-level key is written even without a world, with null, an empty list or object, or a
// time scale of 1 in place of what the world would supply. Each Instance call here is made only
// when there is a world. The builders for roads, units, spawner and tutorial have no such test of
// their own, so they rely on the one made here.
nlohmann::ordered_json TakeSnapshot(const SnapshotContext& context) {
  Json s;
  engine::World* world = engine::World::CurrentOrNull();
  // The world knows the scene that took over after a load in the background.
  const std::string scene = world && !world->activeScene().empty() ? world->activeScene() : context.scene;
  s["scene"] = scene.empty() ? Json() : Json(scene);

  GameBrain* brain = world ? GameBrain::Instance() : nullptr;
  States::State* state = brain ? brain->stateBrain()._currentState : nullptr;
  s["state"] = state ? Json(state->Name()) : Json();
  s["timeScale"] = world ? world->timeScale() : 1.0;

  Json prefs = Json::object();
  if (world)
    for (const auto& [key, value] : world->prefs().All()) prefs[key] = value;
  s["prefs"] = prefs;

  GameManager* match = world ? GameManager::Instance() : nullptr;
  s["money"] = match ? Json(match->moneyValue) : Json();
  s["isFinish"] = match ? Json(match->isFinish) : Json();

  UI::UITemplate* ui = world ? world->FindFirstObjectOfType<UI::UITemplate>() : nullptr;

  Json level = Json::object();
  if (PrefsBrain* p = world ? PrefsBrain::Instance() : nullptr) {
    level["index"] = p->LevelIndex();
    level["number"] = p->LevelNumber();
  }
  if (Level::LevelBrain* levels = world ? Level::LevelBrain::Instance() : nullptr) {
    Level::LevelData* current = levels->currentLevel.Get();
    level["name"] = current ? Json(current->levelName) : Json();
    level["started"] = levels->isLevelStarted;
  }
  if (ui) {
    Json titles = Json::array();
    for (const auto& label : ui->levelLabels()) titles.push_back(label ? Json(label->text) : Json());
    level["title"] = titles.empty() ? Json() : titles[0];
    level["titles"] = titles;
  }
  s["level"] = level;

  Json panels = Json::object();
  // Without the UI, panels stays an empty object, so a path to one of them finds nothing rather
  // than false.
  if (ui) {
    auto shown = [](engine::GameObject* o) { return o && o->activeInHierarchy(); };
    auto p = ui->panels();
    panels["mainMenu"] = shown(p.mainMenu);
    panels["gameplay"] = shown(p.gameplay);
    panels["pause"] = shown(p.pause);
    panels["success"] = shown(p.success);
    panels["fail"] = shown(p.fail);
    panels["hud"] = shown(p.always);
    panels["exitConfirm"] = shown(p.exitConfirm);
  }
  s["panels"] = panels;

  Json hud = Json::object();
  if (Holder* h = world ? Holder::Instance() : nullptr) {
    // Gives the bare text, unlike Label above, so hud.money is a string or null while hud.failHint
    // has text and shown inside.
    auto label = [](const engine::Handle<engine::Text>& t) { return t ? Json(t->text) : Json(); };
    auto shown = [](const engine::Handle<engine::GameObject>& o) { return o && o->activeInHierarchy(); };
    hud["money"] = label(h->moneyText);
    hud["prize"] = label(h->roundMoney);
    hud["prizeLose"] = label(h->roundMoneyLoseTxt);
    hud["tempMoney"] = h->tempMoney;
    hud["levelDisplay"] = shown(h->defaultLevel);
    hud["moneyDisplay"] = shown(h->defaultMoney);
  }
  if (HolderLevelButtons* b = world ? HolderLevelButtons::Instance() : nullptr) {
    auto shown = [](const engine::Handle<engine::GameObject>& o) { return o && o->activeInHierarchy(); };
    hud["upgradeButton"] = shown(b->upgradeButton);
    hud["exitButton"] = shown(b->exitButton);
  }
  // failHint and saveNotice are absent when their component is not found, which differs from a
  // notice that exists but is hidden.
  if (FailHint* f = world ? world->FindFirstObjectOfType<FailHint>() : nullptr)
    hud["failHint"] = Label(f->hint);
  if (SaveNotice* n = world ? world->FindFirstObjectOfType<SaveNotice>() : nullptr)
    hud["saveNotice"] = n->notice && n->notice->activeInHierarchy();
  s["hud"] = hud;
  s["analytics"] = context.progressions ? *context.progressions : Json::array();

  BuyState* board = world ? BuyState::Instance() : nullptr;
  s["upgradeMode"] = board ? Json(board->isUpgrading) : Json();
  s["areas"] = board ? Areas(*board) : Json::array();
  s["roads"] = world ? Roads() : Json::array();
  s["units"] = world ? Units() : Json::array();
  s["spawner"] = world ? Spawner() : Json();
  s["tutorial"] = world ? Tutorial() : Json();

  SceneLoader* loader = world ? world->FindFirstObjectOfType<SceneLoader>() : nullptr;
  engine::Image* bar = loader ? loader->fillImage() : nullptr;
  s["loading"] = loader ? Json{{"fill", bar ? Json(bar->fillAmount()) : Json()}} : Json();
  Json sounds = Json::array();
  if (world)
    world->ForEachObject([&](engine::GameObject& o) {
      if (auto* a = o.GetComponent<engine::AudioSource>())
        sounds.push_back({{"name", o.name},
                          {"clip", a->clip},
                          {"loop", a->loop},
                          {"playing", a->isPlaying()},
                          {"plays", a->playCount()}});
    });
  s["sounds"] = sounds;
  // Every health bar on show, with the unit it hovers over (none: a bar left behind).
  Json bars = Json::array();
  if (world)
    world->ForEachObject([&](engine::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      if (auto* hover = o.GetComponent<Slider_LookAt>()) {
        // Until its first frame a bar still hangs under its unit.
        const engine::Transform* parent = o.transform.parent();
        // The parent is asked first; once the bar has none, the target it hovers over names the
        // unit.
        const engine::GameObject* unit = parent ? &parent->gameObject() : hover->target();
        bars.push_back({{"unit", unit ? Json(unit->name) : Json()}});
      }
    });
  s["bars"] = bars;
  return s;
}

// The digest covers the whole remaining tree as printed, so adding, renaming or reordering a key
// in TakeSnapshot changes it, and digests already written in scripts no longer match.
std::uint64_t StateDigest(const std::string& scene) {
  Json s = TakeSnapshot({scene, nullptr});
  s.erase("sounds");
  s.erase("analytics");
  // FNV-1a over the JSON text, which is the same bytes natively and under node.
  std::uint64_t h = 1469598103934665603ull;
  // unsigned char keeps a byte of 0x80 or more from being sign-extended into the upper bits of h.
  // The product wraps modulo 2^64, as unsigned arithmetic does.
  for (unsigned char c : s.dump()) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string DigestText(std::uint64_t digest) {
  // Sixteen digits and the closing zero. 255 prints as 00000000000000ff, the padded lowercase form
  // the digest command accepts.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

// Takes one dotted part at a time, moving at down the tree, and returns null as soon as a part
// leads nowhere. The result points into root, or into scratch for a length, so both must outlive
// it. An empty path gives root itself. In "areas.2.piece.level", areas is a key, 2 an index and
// the rest keys again.
const nlohmann::ordered_json* FindPath(const nlohmann::ordered_json& root, std::string_view path,
                                       nlohmann::ordered_json& scratch) {
  const Json* at = &root;
  while (!path.empty()) {
    auto dot = path.find('.');
    // A part never holds a dot, so a key or a VALUE with one in it, such as 0.5, cannot be
    // matched.
    std::string_view part = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    if (at->is_object()) {
      auto it = at->find(std::string(part));
      if (it == at->end()) return nullptr;
      at = &*it;
    } else if (at->is_array()) {
      if (part == "length") {
        // length is a number and has no parts, so it must end the path.
        if (!path.empty()) return nullptr;
        scratch = at->size();
        return &scratch;
      }
      // KEY=VALUE picks the first element whose KEY reads VALUE: "sounds.clip=hatch.plays".
      if (auto equals = part.find('='); equals != std::string_view::npos) {
        const std::string key(part.substr(0, equals));
        const std::string_view value = part.substr(equals + 1);
        const Json* found = nullptr;
        for (const Json& element : *at) {
          if (!element.is_object()) continue;
          auto field = element.find(key);
          if (field == element.end()) continue;
          // Strings are compared without their quotes, other values by their JSON text: health=3
          // matches the integer 3 but not a floating-point 3, which prints as 3.0.
          if (field->is_string() ? field->get_ref<const std::string&>() == value : field->dump() == value) {
            found = &element;
            break;
          }
        }
        if (!found) return nullptr;
        at = found;
        continue;
      }
      std::size_t index = 0;
      auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
      if (ec != std::errc() || end != part.data() + part.size() || index >= at->size()) return nullptr;
      at = &(*at)[index];
    } else {
      // A null, number, string or bool has nothing below it, so tutorial.caption finds nothing
      // when tutorial is null.
      return nullptr;
    }
  }
  return at;
}

// The return value says whether the two can be compared, and the outcome goes into result. On
// false only why is set, and result keeps what the caller had in it.
bool Compare(const nlohmann::ordered_json& actual, std::string_view op,
             const nlohmann::ordered_json& expected, bool& result, std::string& why) {
  if (actual.is_number() && expected.is_number()) {
    // Both sides become double, so 3 equals 3.0, and integers beyond 2^53 may compare equal though
    // they differ.
    double a = actual.get<double>(), b = expected.get<double>();
    if (op == "==")
      result = a == b;
    else if (op == "!=")
      result = a != b;
    else if (op == "<")
      result = a < b;
    else if (op == "<=")
      result = a <= b;
    else if (op == ">")
      result = a > b;
    else
      result = a >= b;
    return true;
  }
  if (op == "==" || op == "!=") {
    // For != with unequal values this is false == false, so true.
    result = (actual == expected) == (op == "==");
    return true;
  }
  why = "\"" + std::string(op) + "\" compares numbers only";
  return false;
}

}  // namespace headless

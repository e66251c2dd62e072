#pragma once
// A level's scenery as its designer chose it: a kind of land, how thick its props stand and which
// layout of them (a seed), with what it needs of the level's roads (where they end, the strips
// between them). When the level is played it builds the ground, its bands and the props under its
// own object, laid out by the shared table (SceneryData), so that a level's file holds those few
// numbers and not where each tree stands. The same numbers give the same props every time.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ContentChecked.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/looks/SceneryData.h"

class Scenery : public engine::Component, public engine::ContentChecked {
 public:
  std::string land;
  double density = 1;
  std::int32_t seed = 0;
  double roadEnd = 0;           // how far from the board the roads end
  std::vector<double> between;  // the middles of the strips between the roads, across
  engine::Handle<SceneryData> data;

  void Fields(engine::FieldVisitor& f) override {
    f("land", land);
    f("density", density);
    f("seed", seed);
    f("roadEnd", roadEnd);
    f("between", between);
    f("data", data);
  }
  void CheckContent() const override;
  void Awake() override { Build(); }

  // Builds the ground and the props under this object, once (Awake does it for a played level);
  // nothing, and built() stays false, where its numbers cannot be laid out (see CheckContent).
  void Build();
  bool built() const { return built_; }

  // The most props a level may have: more would be a mistake of density or road length, and a
  // picture no phone draws smoothly.
  static constexpr int kMostProps = 2000;

 private:
  bool built_ = false;
};

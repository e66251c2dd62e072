#pragma once
// Each road's endless trickle of enemies: a spawn loop per road waits a random number of whole
// seconds, places an enemy egg at the road's far end with a level drawn by the road's weights, and
// lets it hatch into a creature that walks the road backwards.

#include <cstdint>
#include <vector>

#include "engine/core/ContentChecked.h"
#include "engine/core/Handle.h"
#include "engine/scene/BezierPath.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "framework/base/Singleton.h"

struct enemysOntheRoad {
  engine::Handle<engine::GameObject> enemySpawnAreas;
  engine::Handle<engine::BezierPath> path;
  std::vector<std::int32_t> zorbitSpawnRate;
  // How many creature levels the road's mix climbs over its wave: the wave's first enemy draws
  // from the weights as they stand, its last from the weights moved this many levels up (what
  // would pass the strongest level the weights name heaps on it), and each one between from a
  // share of that on a straight line. A wave that strengthens as it goes is difficulty that a
  // player's board, grown on the early enemies, meets late. 0 (or no wave): the weights hold for
  // the whole match.
  float waveRise = 0;

  void Fields(engine::FieldVisitor& f) {
    f("enemySpawnAreas", enemySpawnAreas);
    f("path", path);
    f("zorbitSpawnRate", zorbitSpawnRate);
    f("waveRise", waveRise);
  }
};

class EnemySpawner : public Vandrel::Core::Singleton<EnemySpawner>, public engine::ContentChecked {
 public:
  // The most a road's mix may climb over its wave, in creature levels: far above any creature
  // table, low enough that the rise in thousandths of a level is an exact integer.
  static constexpr float kMaxWaveRise = 100;

  std::vector<enemysOntheRoad> enemysRoad;
  float startHeight = 0;
  // True: enemies may spawn.
  bool isGameOver = true;

  // Places one enemy on that road, unless spawning is switched off.
  void enemySpawn(std::int32_t index);
  // The road's spawn loop; the caller starts it and owns it.
  engine::Routine makeEnemys(std::int32_t index, std::int32_t min, std::int32_t max);
  // A match cannot stall: once nothing holds the waves back any more (the push that stopped them
  // has failed), every road stopped by it gets its enemies again. Called when a fight is over.
  void ResumeWaves();
  // The creature-table entry the road's weights give for a draw from 0 to 99, with the weights
  // moved `rise` thousandths of a level up (1500: one and a half levels; the part of a level
  // moves that share of each weight one entry further), none past the strongest they name.
  std::int32_t PickEntry(std::int32_t index, std::int32_t draw, std::int32_t rise = 0) const;
  // How far up, in thousandths of a level, the road's next enemy draws: its place in the wave
  // times the road's waveRise, from 0 for the first to the whole rise for the last.
  std::int32_t RiseAt(std::int32_t index) const;
  // Whether an enemy of that road is alive.
  bool EnemyOn(std::int32_t index) const;
  // While a lesson is on screen every enemy waits where it hatched, at its road's far end, and no
  // more are placed on a road where one waits. Set by the tutorial; off, the waves march.
  void SetEnemiesWait(bool wait);
  bool enemiesWait() const { return enemiesWait_; }
  // A road's wave for the level just started: after `size` enemies placed on it (0: no end) its
  // loop ends, so that a match cannot go on for ever; the level's last enemies beaten, the way up
  // the road is open.
  void StartWave(std::int32_t index, std::int32_t size);
  // Whether that road has placed its whole wave.
  bool WaveSpent(std::int32_t index) const;

  void CheckContent() const override;

  void Fields(engine::FieldVisitor& f) override {
    f("enemysRoad", enemysRoad);
    f("startHeight", startHeight);
    f("isGameOver", isGameOver);
  }

 private:
  engine::Routine makeBroke(engine::Handle<engine::GameObject> g, std::int32_t index,
                            engine::Handle<engine::GameObject> selfEgg,
                            engine::Handle<engine::GameObject> brokenEgg,
                            engine::Handle<engine::GameObject> body);

  // A road's spawn loop as last started, to start it again with the same delays.
  struct WaveLoop {
    std::int32_t min = 0;
    std::int32_t max = 0;
    bool running = false;
    bool started = false;
    std::int32_t wave = 0;  // enemies a road places in its level, 0: no end
    std::int32_t spawned = 0;
  };
  WaveLoop& Loop(std::int32_t index);

  std::int32_t randomSpawn = 2;  // shared by the loops of every road
  std::vector<WaveLoop> loops_;
  bool enemiesWait_ = false;
};

#pragma once
// The board manager: turns taps into the areas' tap events, and carries what those events and the
// HUD buttons call: buy an egg, buy the offered area, upgrade an area, enter and leave upgrade mode.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/base/Singleton.h"
#include "game/tutorial/GuidedBoard.h"

class MergeState;
class Zorbits;

class BuyState : public Vandrel::Core::Singleton<BuyState>, public GuidedBoard {
 public:
  std::vector<engine::Handle<engine::GameObject>> buyAreas;
  std::vector<engine::Handle<engine::Text>> buyTexts;
  float startHeight = 0;
  std::string destinationTag = "DropArea";
  std::int32_t layer = ~0;
  std::vector<std::int32_t> buyIndexs;
  std::vector<engine::Handle<engine::GameObject>> upgradeButtons;
  bool isUpgrading = false;
  std::vector<engine::Handle<engine::Text>> upgradetexts;
  std::int32_t activeAreas = 2;
  std::int32_t buyAreasCount = 0;

  void buyButton(std::int32_t value);
  void buyUIBUtton(std::int32_t index);
  void SetBuyLevel(std::int32_t index);
  void OpenButton(engine::Button* button);
  void CloseButton(engine::Button* button);
  void disableButton(engine::Button* button);

  // The buy area at that position, or none.
  engine::GameObject* Area(std::int32_t index) const;

  // The pieces on the board are kept in the stored settings, a key per area ("piece_" and its
  // position) holding the piece's level, 0 for none; whatever changes a piece writes its key in the
  // same step as the rest of that change. Pieces sent down a road are no longer the board's.
  static std::string PieceKey(std::size_t index);
  // Stores `level` (0: empty) as the piece of the area whose slot this is; a road slot has no key.
  void StorePiece(const MergeState* slot, std::int32_t level) const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& f) override;
  engine::GameObject* GuidedArea(std::size_t index) const override;
  std::int32_t CheapestUpgrade(std::int32_t& area) const override;
  bool GuidedUpgrading() const override { return isUpgrading; }
  bool PieceWithinReach() const override;
  void LessonChanged() override;

 private:
  // The board outlives the levels; each new level's roads and spawner take the tutorial's state.
  void OnLevelLoaded();
  // The HUD's upgrade (or done) and exit buttons are offered only while a level is played: in the
  // gameplay state, the match not over, no buy or merge lesson on screen.
  void OfferLevelButtons();
  void OnPauseExited();
  void Offer(std::int32_t index);
  void RestorePieces();
  // A piece of that creature-table position put on the area as a bought egg is, without its cost.
  Zorbits* PlacePiece(std::int32_t index, std::int32_t position);
  void Pay(std::int32_t price);
  void ShowBoard(bool upgrading);

  double timeScaleBeforeUpgrade_ = 1;
  // The done button that upgrade mode shows, as its opening was given it.
  engine::Handle<engine::Button> doneButton_;
};

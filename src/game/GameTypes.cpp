/*
 * Enters the game's components and data assets in the engine's shared type registry, each under a
 * text name, along with the few methods that are to be found by name. It is one straight run of
 * calls with no state of its own. A name is known once its call has been made, so this has to run
 * before anything asks for these types. A class that offers methods is added before them.
 */
#include "game/GameTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/board/BuyAreaHolder.h"
#include "game/board/BuyState.h"
#include "game/board/DragAndDrop.h"
#include "game/board/FailHint.h"
#include "game/board/PriceLabel.h"
#include "game/board/SetLevelMoney.h"
#include "game/hud/HoldText.h"
#include "game/hud/Holder.h"
#include "game/hud/HolderLevelButtons.h"
#include "game/looks/AreaLabelLook.h"
#include "game/looks/CreatureLook.h"
#include "game/looks/DangerLook.h"
#include "game/looks/EggLook.h"
#include "game/looks/FlagLook.h"
#include "game/looks/MoneyCountUp.h"
#include "game/looks/PopupLook.h"
#include "game/looks/Scenery.h"
#include "game/looks/SceneryData.h"
#include "game/looks/UpgradeLook.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/LineCastEnemy.h"
#include "game/match/LineCastTrack.h"
#include "game/match/MergeManager.h"
#include "game/match/MergeState.h"
#include "game/match/PathFollower.h"
#include "game/match/StartSpawn.h"
#include "game/match/ZorbitData.h"
#include "game/match/Zorbits.h"
#include "game/records/EconomyData.h"
#include "game/screen/IconScript.h"
#include "game/screen/SafeArea.h"
#include "game/screen/SaveNotice.h"
#include "game/screen/SceneLoader.h"
#include "game/screen/Slider_LookAt.h"
#include "game/screen/SpriteButton.h"
#include "game/sounds/GameSounds.h"
#include "game/sounds/SoundToggle.h"
#include "game/tutorial/TutorialFinger.h"
#include "game/tutorial/UpgradeLesson.h"

void RegisterGameTypes() {
  // Held by reference, so the entries land in the shared registry and not in a copy.
  auto& r = engine::TypeRegistry::Global();
  // The names are plain text the compiler does not compare with the class, so a renamed class
  // keeps its old name here until the string is changed too.
  r.AddComponent<GameManager>("GameManager");
  r.AddComponent<Holder>("Holder");
  r.AddComponent<HolderLevelButtons>("HolderLevelButtons");
  r.AddComponent<HoldText>("HoldText");
  r.AddComponent<SafeArea>("SafeArea");
  r.AddComponent<SaveNotice>("SaveNotice");
  r.AddComponent<Slider_LookAt>("Slider_LookAt");
  r.AddComponent<IconScript>("IconScript");
  r.AddComponent<SpriteButton>("SpriteButton");
  r.AddComponent<SceneLoader>("SceneLoader");
  r.AddComponent<GameSounds>("GameSounds");
  // The pointer is taken from outside the class, so a method listed here has to stay public.
  r.AddMethod<GameSounds>("PlayEffect", &GameSounds::PlayEffect);
  r.AddComponent<SoundToggle>("SoundToggle");
  r.AddMethod<SoundToggle>("Toggle", &SoundToggle::Toggle);

  // Data assets go through AddAsset and components through AddComponent; SceneryData further down
  // is the third asset.
  r.AddAsset<ZorbitData>("ZorbitData");
  r.AddAsset<EconomyData>("EconomyData");
  r.AddComponent<MergeManager>("MergeManager");
  r.AddComponent<Zorbits>("Zorbits");
  r.AddComponent<MergeState>("MergeState");
  r.AddComponent<BuyAreaHolder>("BuyAreaHolder");
  r.AddComponent<SetLevelMoney>("SetLevelMoney");
  r.AddComponent<PriceLabel>("PriceLabel");
  r.AddComponent<DragAndDrop>("DragAndDrop");
  r.AddComponent<FailHint>("FailHint");
  r.AddComponent<FightList>("FightList");
  r.AddComponent<LineCastTrack>("LineCastTrack");
  r.AddComponent<LineCastEnemy>("LineCastEnemy");
  r.AddComponent<PathFollower>("PathFollower");
  r.AddComponent<EnemySpawner>("EnemySpawner");
  r.AddComponent<StartSpawn>("StartSpawn");
  r.AddComponent<TutorialFinger>("TutorialFinger");
  r.AddComponent<UpgradeLesson>("UpgradeLesson");

  r.AddComponent<AreaLabelLook>("AreaLabelLook");
  r.AddComponent<CreatureLook>("CreatureLook");
  r.AddComponent<DangerLook>("DangerLook");
  r.AddComponent<EggLook>("EggLook");
  r.AddComponent<FlagLook>("FlagLook");
  r.AddComponent<MoneyCountUp>("MoneyCountUp");
  r.AddComponent<PopupLook>("PopupLook");
  r.AddComponent<Scenery>("Scenery");
  r.AddAsset<SceneryData>("SceneryData");
  r.AddComponent<UpgradeLook>("UpgradeLook");

  r.AddComponent<BuyState>("BuyState");
  r.AddMethod<BuyState>("buyButton", &BuyState::buyButton);
  // The odd capitals match the method's own spelling. The text and the pointer are separate, so
  // changing one does not change the other, and a lookup by name depends on the text.
  r.AddMethod<BuyState>("buyUIBUtton", &BuyState::buyUIBUtton);
  r.AddMethod<BuyState>("SetBuyLevel", &BuyState::SetBuyLevel);
  r.AddMethod<BuyState>("OpenButton", &BuyState::OpenButton);
  r.AddMethod<BuyState>("CloseButton", &BuyState::CloseButton);
  r.AddMethod<BuyState>("disableButton", &BuyState::disableButton);
}

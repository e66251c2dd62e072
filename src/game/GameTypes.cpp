#include "game/GameTypes.h"

#include "game/battle/EnemySpawner.h"
#include "game/battle/FightList.h"
#include "game/battle/GameManager.h"
#include "game/battle/HoldText.h"
#include "game/battle/Holder.h"
#include "game/battle/HolderLevelButtons.h"
#include "game/battle/LineCastEnemy.h"
#include "game/battle/LineCastTrack.h"
#include "game/battle/StartSpawn.h"
#include "game/board/BuyAreaHolder.h"
#include "game/board/BuyState.h"
#include "game/board/DragAndDrop.h"
#include "game/board/EconomyData.h"
#include "game/board/MergeManager.h"
#include "game/board/MergeState.h"
#include "game/board/PathFollower.h"
#include "game/board/SetLevelMoney.h"
#include "game/board/ZorbitData.h"
#include "game/board/Zorbits.h"
#include "game/presentation/IconScript.h"
#include "game/presentation/SafeArea.h"
#include "game/presentation/SceneLoader.h"
#include "game/presentation/Slider_LookAt.h"
#include "game/presentation/SpriteButton.h"
#include "game/tutorial/TutorialFinger.h"
#include "platform/TypeRegistry.h"

void RegisterGameTypes() {
  auto& r = engine::TypeRegistry::Global();
  r.AddComponent<GameManager>("GameManager");
  r.AddComponent<Holder>("Holder");
  r.AddComponent<HolderLevelButtons>("HolderLevelButtons");
  r.AddComponent<HoldText>("HoldText");
  r.AddComponent<SafeArea>("SafeArea");
  r.AddComponent<Slider_LookAt>("Slider_LookAt");
  r.AddComponent<IconScript>("IconScript");
  r.AddComponent<SpriteButton>("SpriteButton");
  r.AddComponent<SceneLoader>("SceneLoader");

  r.AddAsset<ZorbitData>("ZorbitData");
  r.AddAsset<EconomyData>("EconomyData");
  r.AddComponent<MergeManager>("MergeManager");
  r.AddComponent<Zorbits>("Zorbits");
  r.AddComponent<MergeState>("MergeState");
  r.AddComponent<BuyAreaHolder>("BuyAreaHolder");
  r.AddComponent<SetLevelMoney>("SetLevelMoney");
  r.AddComponent<DragAndDrop>("DragAndDrop");
  r.AddComponent<FightList>("FightList");
  r.AddComponent<LineCastTrack>("LineCastTrack");
  r.AddComponent<LineCastEnemy>("LineCastEnemy");
  r.AddComponent<PathFollower>("PathFollower");
  r.AddComponent<EnemySpawner>("EnemySpawner");
  r.AddComponent<StartSpawn>("StartSpawn");
  r.AddComponent<TutorialFinger>("TutorialFinger");

  r.AddComponent<BuyState>("BuyState");
  r.AddMethod<BuyState>("buyButton", &BuyState::buyButton);
  r.AddMethod<BuyState>("buyUIBUtton", &BuyState::buyUIBUtton);
  r.AddMethod<BuyState>("SetBuyLevel", &BuyState::SetBuyLevel);
  r.AddMethod<BuyState>("OpenButton", &BuyState::OpenButton);
  r.AddMethod<BuyState>("CloseButton", &BuyState::CloseButton);
  r.AddMethod<BuyState>("disableButton", &BuyState::disableButton);
}

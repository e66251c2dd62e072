// Scene switching: a load in the background held back at 0.9, then replacing the scene when the
// next frame begins, with the new scene's Starts before its first frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AssetStore.h"
#include "platform/ContentError.h"
#include "platform/EngineProbe.h"
#include "platform/Instantiate.h"
#include "platform/Resources.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"
#include "support/TempDir.h"

using engine::GameObject;
using engine::Handle;

namespace {

constexpr double kSixtieth = 1.0 / 60;

std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

// Notes "<object>.<callback>@<frame count>"; LateUpdate is left out to keep the lines short.
class SwitchProbe final : public engine::Component {
 public:
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    Notes().push_back(gameObject().name + "." + what + "@" +
                      std::to_string(engine::World::Current().frameCount()));
  }
};

// A component whose Update a test fills in.
class UpdateHook final : public engine::Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

std::string Scene(const std::vector<std::string>& names) {
  std::string objects;
  for (const auto& n : names)
    objects += (objects.empty() ? "" : ",") + std::string(R"({"name": ")") + n +
               R"(", "components": [{"type": "SwitchProbe"}]})";
  return R"({"type": "Scene", "objects": [)" + objects + "]}";
}

class SceneSwitch : public support::WorldFixture {
 protected:
  SceneSwitch() {
    engine::TypeRegistry::Global().AddComponent<SwitchProbe>("SwitchProbe");
    content.Write("Scenes/Title.json", Scene({"Title"}));
    content.Write("Scenes/Game.json", Scene({"Game A", "Game B"}));
    content.Write("Scenes/Shop.json", Scene({"Shop"}));
    content.Write("Scenes/Broken.json",
                  R"({"type": "Scene", "objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
    content.Write("Prefabs/Crate.json", R"({"type": "Template", "object": {"name": "Crate"}})");
    Notes().clear();
    world->LoadScene("Title");
    world->StartNewComponents();
  }
  GameObject* Named(const std::string& name) const {
    GameObject* found = nullptr;
    world->ForEachObject([&](GameObject& o) {
      if (!found && o.name == name) found = &o;
    });
    return found;
  }
  const support::TempDir& content = OwnContent();
};

TEST_F(SceneSwitch, AHeldBackLoadStaysAtNinetyPercentAndTheSceneRunsOn) {
  auto load = world->LoadSceneAsync("Game");
  load->allowSceneActivation = false;
  for (int frame = 1; frame <= 120; ++frame) {
    world->Step(kSixtieth);
    ASSERT_FLOAT_EQ(load->progress(), 0.9f) << "frame " << frame;
    ASSERT_FALSE(load->isDone()) << "frame " << frame;
  }
  EXPECT_EQ(world->activeScene(), "Title");
  EXPECT_NE(Named("Title"), nullptr);
  EXPECT_EQ(Named("Game A"), nullptr) << "nothing of the new scene exists before it activates";
  EXPECT_EQ(std::count(Notes().begin(), Notes().end(), "Title.Update@120"), 1);
}

TEST_F(SceneSwitch, OnceAllowedTheSceneReplacesTheOldWhenTheNextFrameBegins) {
  auto load = world->LoadSceneAsync("Game");
  load->allowSceneActivation = false;
  Steps(3);
  Handle<GameObject> title(Named("Title"));
  Notes().clear();

  load->allowSceneActivation = true;
  EXPECT_FALSE(load->isDone()) << "done only once the scene has taken over";
  world->Step(kSixtieth);

  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(world->activeScene(), "Game");
  EXPECT_FALSE(title);
  // The old scene goes first; the new one awakes, starts before its first frame, then runs it.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Title.OnDestroy@3", "Game A.Awake@3", "Game B.Awake@3",
                                               "Game A.Start@3", "Game B.Start@3", "Game A.Update@4",
                                               "Game B.Update@4"}));
}

TEST_F(SceneSwitch, AllowedDuringAFrameTheFrameEndsInTheOldScene) {
  auto load = world->LoadSceneAsync("Game");
  load->allowSceneActivation = false;
  auto* hook = Named("Title")->AddComponent<UpdateHook>();
  hook->onUpdate = [&] { load->allowSceneActivation = true; };
  Steps(1);
  // What a front end draws and the runner reads between frames is still the loading scene.
  EXPECT_EQ(world->activeScene(), "Title");
  EXPECT_FALSE(load->isDone());
  EXPECT_NE(Named("Title"), nullptr);
  Steps(1);
  EXPECT_EQ(world->activeScene(), "Game");
  EXPECT_TRUE(load->isDone());
}

TEST_F(SceneSwitch, EverySceneObjectGoesAndTemplatesStay) {
  GameObject* crate = engine::Resources::LoadTemplate("Prefabs/Crate");
  ASSERT_NE(crate, nullptr);
  Handle<GameObject> made(world->CreateObject("Made In Code"));
  Handle<GameObject> copy(engine::Instantiate(*crate));
  Handle<GameObject> child(world->CreateObject("Child", Named("Title")));
  Handle<GameObject> templateRoot(crate);

  world->LoadSceneAsync("Game");
  Steps(1);

  EXPECT_FALSE(made);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(child);
  ASSERT_TRUE(templateRoot) << "templates are content, not part of a scene";
  EXPECT_NE(engine::Instantiate(*templateRoot), nullptr);
}

TEST_F(SceneSwitch, AMissingSceneFailsInTheCallerAndTheSceneRunsOn) {
  EXPECT_THROW(world->LoadSceneAsync("Nowhere"), engine::ContentError);
  Steps(2);
  EXPECT_EQ(world->activeScene(), "Title");
  EXPECT_NE(Named("Title"), nullptr);
}

TEST_F(SceneSwitch, LoadsWaitInTheOrderAskedOneSwitchAFrame) {
  auto game = world->LoadSceneAsync("Game");
  auto shop = world->LoadSceneAsync("Shop");
  game->allowSceneActivation = false;
  Steps(2);
  EXPECT_EQ(world->activeScene(), "Title") << "a later load waits behind one held back";
  EXPECT_FALSE(shop->isDone());

  game->allowSceneActivation = true;
  Steps(1);
  EXPECT_EQ(world->activeScene(), "Game");
  EXPECT_FALSE(shop->isDone());
  Steps(1);
  EXPECT_EQ(world->activeScene(), "Shop");
  EXPECT_TRUE(shop->isDone());
  EXPECT_EQ(Named("Game A"), nullptr);
}

TEST_F(SceneSwitch, ASceneThatCannotBeBuiltFailsTheFrameOnceAndLeavesNothingOfIt) {
  auto load = world->LoadSceneAsync("Broken");
  EXPECT_THROW(world->Step(kSixtieth), engine::ContentError);
  EXPECT_EQ(Named("X"), nullptr);
  EXPECT_EQ(Named("Title"), nullptr) << "the old scene had gone before the new one failed";
  EXPECT_EQ(world->activeScene(), "");
  EXPECT_FALSE(load->isDone());
  EXPECT_NO_THROW(Steps(2)) << "the failed load is not tried again";
}

TEST_F(SceneSwitch, LoadingAtOnceReplacesTheSceneToo) {
  Handle<GameObject> title(Named("Title"));
  world->LoadScene("Shop");
  EXPECT_FALSE(title);
  EXPECT_NE(Named("Shop"), nullptr);
  EXPECT_EQ(world->activeScene(), "Shop");
}

}  // namespace

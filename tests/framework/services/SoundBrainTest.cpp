// The sound library: one object and source per definition, played and stopped by key.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/AudioSource.h"
#include "framework/FrameworkScene.h"
#include "framework/services/SoundBrain.h"
#include "support/TempDir.h"

namespace fwtest {
namespace {

using engine::AudioSource;
using engine::GameObject;
using Vandrel::Core::Enum::Enum_Sounds;
using Vandrel::Core::Sounds::SoundBrain;

// The sound enum has no named members, so the tests make keys by casting numbers. The library
// matches a key by its decimal text: key 7 reaches the sound named "7".
Enum_Sounds SoundKey(std::int32_t n) {
  return static_cast<Enum_Sounds>(n);
}

class Sounds : public SceneTest {
 protected:
  // Copies the level fixtures into this test's own content folder before the base class sets up.
  // The macro has to be a string literal, since it is joined to "/levels" at compile time.
  void SetUp() override {
    std::filesystem::copy(MM_TEST_FIXTURES "/levels", content.root(),
                          std::filesystem::copy_options::recursive);
    SceneTest::SetUp();
  }
  // Writes one definition file. `json` holds the members without their braces and must not be
  // empty, because a comma already follows the type. Definitions have to be written before the
  // scene is built, as the library makes its sources then.
  void Define(const std::string& file, const std::string& json) {
    content.Write("Sounds/SoundDatas/" + file + ".json", R"({"type": "SoundData", )" + json + "}");
  }
  void Start() {
    BuildScene();
    sounds = SoundBrain::Instance();
    ASSERT_NE(sounds, nullptr);
  }
  // Indexes by position in the library's list, which follows the definitions' file names, not by
  // key. `at` throws when the position is past the end.
  AudioSource* Source(std::size_t i) const { return sounds->soundClasses.at(i).audioSource.Get(); }
  // One flag per sound in list order, so comparing with an expected vector also checks how many
  // sounds there are.
  std::vector<bool> Playing() const {
    std::vector<bool> out;
    for (const auto& s : sounds->soundClasses) out.push_back(s.audioSource->isPlaying());
    return out;
  }

  const support::TempDir& content = OwnContent();
  SoundBrain* sounds = nullptr;
};

TEST_F(Sounds, EachDefinitionGetsAnObjectOfItsNameWithOneConfiguredSource) {
  // The files are written in the order b, a, c but expected as a, b, c: the list is ordered by
  // file name, whatever the order of writing.
  Define("b", R"("audioName": "2", "audioClip": "music", "isLoop": true, "playOnAwake": true, "volume": 0.5,
                 "pitch": 0.75)");
  Define("a", R"("audioName": "Whoosh", "audioClip": "whoosh")");
  Define("c", R"("audioName": "3")");
  // A library placed away from the origin, found before the one the scene builder adds.
  GameObject* library = world->CreateObject("Library");
  library->AddComponent<SoundBrain>();
  // With the library at x = 4, a child that keeps its world placement stays at x = 0. One attached
  // by its local position would show up at 4.
  library->transform.localPosition = {4, 0, 0};
  BuildScene();
  sounds = SoundBrain::Instance();
  ASSERT_EQ(&sounds->gameObject(), library);
  ASSERT_EQ(sounds->soundClasses.size(), 3u);
  struct Case {
    const char* name;
    const char* clip;
    bool loop, playOnAwake;
    float volume, pitch;
  } cases[] = {{"Whoosh", "whoosh", false, false, 1, 1},
               {"2", "music", true, true, 0.5f, 0.75f},
               {"3", "", false, false, 1, 1}};
  // The rows stand in file order. The third definition gives only a name, so its row holds the
  // defaults: empty clip, no loop, volume and pitch 1.
  for (std::size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    AudioSource* s = Source(i);
    ASSERT_NE(s, nullptr);
    GameObject& o = s->gameObject();
    EXPECT_EQ(o.name, c.name);
    EXPECT_EQ(o.transform.parent(), &sounds->transform());
    EXPECT_FLOAT_EQ(o.transform.position().x, 0) << "attached keeping its world placement";
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_EQ(s->clip, c.clip);
    EXPECT_EQ(s->loop, c.loop);
    EXPECT_EQ(s->playOnAwake, c.playOnAwake);
    EXPECT_FLOAT_EQ(s->volume, c.volume);
    EXPECT_FLOAT_EQ(s->pitch, c.pitch);
    // This covers the second row too, whose playOnAwake is true: building the library does not set
    // it off.
    EXPECT_FALSE(s->isPlaying()) << "the library asks nothing to play at start";
  }
}

// A definition whose clip is null is left out with one log line naming its file, and the library
// goes on with the others; an empty clip is a silent sound that is kept.
TEST_F(Sounds, ASoundWithANullClipIsLeftOutWithAWarning) {
  Define("a", R"("audioName": "1", "audioClip": null)");
  Define("b", R"("audioName": "2", "audioClip": "")");
  Define("c", R"("audioName": "3", "audioClip": "hit")");
  Start();
  ASSERT_EQ(sounds->soundClasses.size(), 2u) << log.Text();
  // File a was dropped, so b moves up to index 0 and c to index 1.
  EXPECT_EQ(Source(0)->gameObject().name, "2");
  EXPECT_EQ(Source(0)->clip, "");
  EXPECT_EQ(Source(1)->clip, "hit");
  EXPECT_TRUE(log.errors().empty()) << log.Text();
  // The warning is looked for among the infos, since the error list has to stay empty. Counting
  // the matching lines tells a single warning from a repeated one.
  std::size_t warnings = 0;
  for (const std::string& line : log.infos())
    if (line.find("Sounds/SoundDatas/a.json: /audioClip") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1u) << log.Text();
  sounds->PlaySound(SoundKey(1));  // the left-out sound plays nothing and breaks nothing
  // Key 3 starts the sound at index 1, which shows that keys go by name and not by position.
  sounds->PlaySound(SoundKey(3));
  EXPECT_EQ(Playing(), (std::vector<bool>{false, true}));
}

TEST_F(Sounds, ASoundNamedWithDigitsPlaysByThatNumberAndOthersAreOutOfReach) {
  Define("a", R"("audioName": "7", "audioClip": "merge")");
  Define("b", R"("audioName": "Seven", "audioClip": "merge")");
  // "07" has the same numeric value as "7" but a different text, so it shows whether names are
  // compared as text or as numbers.
  Define("c", R"("audioName": "07", "audioClip": "merge")");
  Start();
  // Near misses: 70 begins with the digit 7 and -7 ends with it, so a partial match would start
  // the first sound. 0 would catch a name such as "Seven" being read as zero.
  for (std::int32_t k : {0, 70, -7}) sounds->PlaySound(SoundKey(k));
  EXPECT_EQ(Playing(), (std::vector<bool>{false, false, false}));
  sounds->PlaySound(SoundKey(7));
  EXPECT_EQ(Playing(), (std::vector<bool>{true, false, false}));
  sounds->StopSound(SoundKey(7));
  EXPECT_EQ(Playing(), (std::vector<bool>{false, false, false}));
}

TEST_F(Sounds, OfTwoSoundsWithOneNameOnlyTheFirstAnswersButStopAllStopsBoth) {
  Define("a", R"("audioName": "1", "audioClip": "first")");
  Define("b", R"("audioName": "1", "audioClip": "second")");
  Start();
  ASSERT_EQ(sounds->soundClasses.size(), 2u);
  EXPECT_NE(&Source(0)->gameObject(), &Source(1)->gameObject());
  sounds->PlaySound(SoundKey(1));
  EXPECT_EQ(Playing(), (std::vector<bool>{true, false}));
  // The key reaches only the first of the two, so the second is started through its source.
  // StopSound(1) then leaves it playing, and only StopAllSound ends it.
  Source(1)->Play();
  sounds->StopSound(SoundKey(1));
  EXPECT_EQ(Playing(), (std::vector<bool>{false, true}));
  sounds->PlaySound(SoundKey(1));
  sounds->StopAllSound();
  EXPECT_EQ(Playing(), (std::vector<bool>{false, false}));
}

TEST_F(Sounds, PlayingTwiceRestartsTheOneSourceAndStopAllSilencesLoops) {
  Define("a", R"("audioName": "1", "audioClip": "music", "isLoop": true)");
  Define("b", R"("audioName": "2", "audioClip": "hit")");
  Start();
  sounds->PlaySound(SoundKey(1));
  StepTo(30, 1.0 / 60);
  sounds->PlaySound(SoundKey(1));
  sounds->PlaySound(SoundKey(2));
  // The second play request reaches the same source, so its count goes to 2 while the list keeps
  // its two entries.
  EXPECT_EQ(Source(0)->playCount(), 2u);
  EXPECT_EQ(sounds->soundClasses.size(), 2u) << "no source is added for a second play";
  StepTo(600, 1.0 / 60);
  // The unlooped "hit" still reports playing after all these steps, so the silence checked below
  // comes from StopAllSound and not from a sound that ran out.
  EXPECT_EQ(Playing(), (std::vector<bool>{true, true}));
  sounds->StopAllSound();
  EXPECT_EQ(Playing(), (std::vector<bool>{false, false}));
}

TEST_F(Sounds, ASoundWithoutAClipHasItsSourceButMakesNoSound) {
  // A missing audioClip behaves like an empty one: the sound is kept with a silent source. Only an
  // explicit null drops the definition.
  Define("a", R"("audioName": "4")");
  Start();
  ASSERT_NE(Source(0), nullptr);
  sounds->PlaySound(SoundKey(4));
  EXPECT_FALSE(Source(0)->isPlaying());
}

TEST_F(Sounds, WithoutDefinitionsEveryRequestDoesNothing) {
  Start();
  EXPECT_TRUE(sounds->soundClasses.empty());
  EXPECT_TRUE(sounds->gameObject().activeSelf()) << "unlike the pools, the library stays on";
  EXPECT_NO_THROW({
    sounds->PlaySound(SoundKey(0));
    sounds->StopSound(SoundKey(-1));
    sounds->StopAllSound();
  });
  // None of the requests above made a child object for a key that has no sound.
  EXPECT_EQ(sounds->transform().childCount(), 0u);
}

TEST_F(Sounds, TheSourceIsConfiguredOnceAndADefinitionChangedLaterDoesNotReachIt) {
  Define("a", R"("audioName": "1", "audioClip": "merge", "volume": 0.5)");
  Start();
  // Changes the definition after the scene is built. The source holds its own volume and clip from
  // that time, so it still shows 0.5 and "merge".
  sounds->soundClasses[0].data->volume = 0.1f;
  sounds->soundClasses[0].data->audioClip = "other";
  EXPECT_FLOAT_EQ(Source(0)->volume, 0.5f);
  EXPECT_EQ(Source(0)->clip, "merge");
}

TEST_F(Sounds, PlayOnAwakeStartsASoundOnlyWhenItsObjectIsActivatedAgain) {
  Define("a", R"("audioName": "1", "audioClip": "music", "playOnAwake": true)");
  Start();
  EXPECT_FALSE(Source(0)->isPlaying());
  // The source's object is a child of the library, so switching the library off and on wakes the
  // source again, and this time playOnAwake takes effect.
  sounds->gameObject().SetActive(false);
  sounds->gameObject().SetActive(true);
  EXPECT_TRUE(Source(0)->isPlaying());
}

}  // namespace
}  // namespace fwtest

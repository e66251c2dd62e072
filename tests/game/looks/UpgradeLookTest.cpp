// Upgrade mode's look of an area: the face and its edge turn the upgrade blue while the mode is
// open and their own colours after; an upgrade bought there flashes and pops the face on real
// time (the game clock stands still in upgrade mode), then it rests as before.

#include <gtest/gtest.h>

#include "game/BoardScene.h"
#include "game/looks/UpgradeLook.h"

namespace boardtest {
namespace {

TEST_F(BoardTest, UpgradeModeTurnsTheAreasBlueAndAnUpgradePopsItsArea) {
  FinishTutorial();
  prefs.inner.SetInt("money", 100 * UpgradePrice(0));
  Boot();
  UpgradeLook& look = *Area(0).GetComponent<UpgradeLook>();
  UpgradeLook& other = *Area(1).GetComponent<UpgradeLook>();
  engine::MeshRenderer& face = *look.face.Get();
  engine::MeshRenderer& rim = *look.rim.Get();
  const engine::Color ownFace = face.materials[0].color, ownRim = rim.materials[0].color;
  const engine::Vec3 ownScale = face.transform().localScale.get();
  ASSERT_FALSE(ownFace == look.upgradeColour);

  Board().OpenButton(nullptr);
  Frames(1);
  EXPECT_EQ(face.materials[0].color, look.upgradeColour);
  EXPECT_EQ(rim.materials[0].color, look.upgradeColour);
  EXPECT_EQ(look.popLeft(), 0);

  Board().SetBuyLevel(0);
  ASSERT_EQ(Record(0).level, 2);
  Frames(8);
  EXPECT_GT(look.popLeft(), 0);
  EXPECT_FALSE(face.materials[0].color == look.upgradeColour) << "the face flashes";
  EXPECT_GT(face.transform().localScale->x, ownScale.x) << "and grows";
  EXPECT_EQ(other.popLeft(), 0) << "only the area upgraded answers";
  EXPECT_EQ(other.face.Get()->materials[0].color, look.upgradeColour);

  Frames(static_cast<int>(look.popSeconds * 60) + 2);
  EXPECT_EQ(look.popLeft(), 0);
  EXPECT_EQ(face.materials[0].color, look.upgradeColour);
  EXPECT_EQ(face.transform().localScale.get(), ownScale);

  Board().CloseButton(nullptr);
  Frames(1);
  EXPECT_EQ(face.materials[0].color, ownFace);
  EXPECT_EQ(rim.materials[0].color, ownRim);
}

}  // namespace
}  // namespace boardtest

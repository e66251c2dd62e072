// Every level's title, as the main menu and the HUD show it, fits on one line of its label on the
// phone screen the canvas is laid out for, in the font the renderer draws with.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "render/Font.h"
#include "render/Renderer.h"

namespace {

using Json = nlohmann::json;

constexpr float kCanvasWidth = 1080;

Json Read(const std::string& name) {
  std::ifstream in(std::string(MM_ASSETS_DIR) + "/" + name + ".json");
  if (!in) throw std::runtime_error("no content file " + name);
  return Json::parse(in);
}

struct Label {
  std::string path;
  float width = 0;
  float fontSize = 0;
};

// The label at the end of `path` (object names from the scene's root), with its width worked out
// from the anchors and sizes on the way down from the canvas.
Label Find(const Json& scene, const std::vector<std::string>& path) {
  Label label;
  float width = kCanvasWidth;
  const Json* children = &scene.at("objects");
  for (const std::string& name : path) {
    const Json* found = nullptr;
    for (const Json& o : *children)
      if (o.at("name") == name) found = &o;
    if (!found) throw std::runtime_error("no object " + name);
    label.path += "/" + name;
    for (const Json& c : found->value("components", Json::array())) {
      if (c.at("type") == "RectTransform")
        width = width * (c.at("anchorMax")[0].get<float>() - c.at("anchorMin")[0].get<float>()) +
                c.at("sizeDelta")[0].get<float>();
      if (c.at("type") == "Text") label.fontSize = c.at("fontSize").get<float>();
    }
    static const Json kNone = Json::array();
    children = found->contains("children") ? &found->at("children") : &kNone;
  }
  label.width = width;
  return label;
}

// The titles the campaign shows, in its order: a numbered level shows its number, which moves on
// only past a numbered level; a bonus level its name; a named level "Level " and its name.
std::vector<std::string> Titles() {
  std::vector<std::string> out;
  int number = 1;
  const Json settings = Read("Level Settings");
  for (const Json& ref : settings.at("Levels")) {
    const Json level = Read(ref.at("asset").get<std::string>());
    const std::string kind = level.at("levelNameType"), name = level.at("levelName");
    if (kind == "Id") out.push_back("Level " + std::to_string(number++));
    if (kind == "Bonus") out.push_back(name);
    if (kind == "Name") out.push_back("Level " + name);
  }
  return out;
}

TEST(LevelTitle, EveryTitleFitsOnOneLineOfBothLabels) {
  render::Font font;
  font.Load(render::Renderer::DefaultFontPath(), 64);
  const Json scene = Read("Scenes/SampleScene");
  const std::vector<Label> labels = {
      Find(scene, {"UI", "Safe Area", "Main Menu", "Level Title"}),
      Find(scene, {"UI", "Safe Area", "HUD", "Level Display", "Level Title"}),
  };
  const std::vector<std::string> titles = Titles();
  ASSERT_FALSE(titles.empty());
  for (const Label& label : labels) {
    ASSERT_GT(label.width, 0) << label.path;
    ASSERT_GT(label.fontSize, 0) << label.path;
    const float scale = label.fontSize / font.pixelHeight();
    for (const std::string& title : titles) {
      std::size_t next = 0;
      const render::Font::Line line = font.NextLine(title, 0, label.width / scale, next);
      EXPECT_EQ(next, title.size()) << "\"" << title << "\" breaks in " << label.path;
      EXPECT_LE(line.width * scale, label.width) << "\"" << title << "\" is wider than " << label.path;
    }
  }
}

TEST(LevelTitle, AWordTooLongForTheHudIsCaught) {
  // The check itself: a title far wider than the HUD's label does not pass for one line.
  render::Font font;
  font.Load(render::Renderer::DefaultFontPath(), 64);
  const Label hud =
      Find(Read("Scenes/SampleScene"), {"UI", "Safe Area", "HUD", "Level Display", "Level Title"});
  const float scale = hud.fontSize / font.pixelHeight();
  const std::string title = "The Very Long Bonus Of Many Words";
  std::size_t next = 0;
  font.NextLine(title, 0, hud.width / scale, next);
  EXPECT_LT(next, title.size());
}

}  // namespace

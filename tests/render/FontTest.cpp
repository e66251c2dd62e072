// The font atlas and the line breaking of UI texts, with the font the renderer uses.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "render/Font.h"
#include "render/Renderer.h"
#include "support/TempDir.h"

namespace {

using render::Font;

// One font, loaded at size 64, is shared by the whole suite. The tests only read from it, so they
// don't depend on the order they run in.
class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font_ = new Font;
    font_->Load(render::Renderer::DefaultFontPath(), 64);
  }
  static void TearDownTestSuite() { delete font_; }
  static Font* font_;

  // Splits the text as a caller of NextLine would: each call reports one line and sets next to
  // where the following one starts, which becomes at on the next pass. The check that next moved
  // on guards the progress this loop depends on. An empty text gives no lines.
  std::vector<std::string> Lines(const std::string& text, float width) const {
    std::vector<std::string> out;
    for (std::size_t at = 0, next = 0; at < text.size(); at = next) {
      const Font::Line line = font_->NextLine(text, at, width, next);
      out.push_back(text.substr(line.begin, line.end - line.begin));
      EXPECT_GT(next, at);
    }
    return out;
  }
  // A width of 0 turns wrapping off, so a text without newlines is measured whole. With a newline
  // only the first line would be measured.
  float Width(const std::string& text) const {
    std::size_t next = 0;
    return font_->NextLine(text, 0, 0, next).width;
  }
};
// Null until SetUpTestSuite runs, so nothing may use it during static initialisation.
Font* FontTest::font_ = nullptr;

TEST_F(FontTest, TheAtlasHoldsInkForLettersAndTheirMetricsAreSane) {
  ASSERT_GT(font_->atlasWidth(), 0);
  const Font::Glyph& a = font_->glyph('A');
  EXPECT_GT(a.x1, a.x0);
  EXPECT_GT(a.y1, 0) << "a capital rises above the baseline";
  EXPECT_GT(a.advance, 10);
  EXPECT_EQ(font_->glyph(' ').x1 - font_->glyph(' ').x0, 0) << "a space has no ink";
  EXPECT_GT(font_->ascent(), 0);
  EXPECT_LT(font_->descent(), 0);
  int ink = 0;
  // Counts only pixels covered more than half, so faint edge smoothing alone cannot pass for ink.
  for (std::uint8_t v : font_->atlas()) ink += v > 128;
  EXPECT_GT(ink, 1000);
}

TEST_F(FontTest, UnknownCharactersDrawAsAQuestionMark) {
  EXPECT_EQ(font_->glyph(0x4E2D).advance, font_->glyph('?').advance);
  // A different s0 shows that this letter did not fall back to the question mark's glyph.
  EXPECT_NE(font_->glyph(0xE9).s0, font_->glyph('?').s0) << "Latin-1 letters are baked";
}

TEST_F(FontTest, Utf8DecodesAndABrokenSequenceReadsAsTheReplacement) {
  // The bytes are one, two and three byte sequences, then 0xFF, which can never occur in UTF-8.
  // For example, C3 A9 gives (3 << 6) + 0x29 = 0xE9. The bad byte uses up only itself, so the z
  // after it is still read. That z also ends the hex escape, where a letter from a to f would be
  // taken into it.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xFFz";
  std::size_t at = 0;
  EXPECT_EQ(render::NextCodepoint(text, at), 'a');
  EXPECT_EQ(render::NextCodepoint(text, at), 0xE9u);
  EXPECT_EQ(render::NextCodepoint(text, at), 0x20ACu);
  EXPECT_EQ(render::NextCodepoint(text, at), 0xFFFDu);
  EXPECT_EQ(render::NextCodepoint(text, at), 'z');
  EXPECT_EQ(at, text.size());
  // The lead byte promises three bytes and the string ends after two, so the decoder has to check
  // the length before reading on.
  std::string cut = "\xE2\x82";
  at = 0;
  EXPECT_EQ(render::NextCodepoint(cut, at), 0xFFFDu);
}

TEST_F(FontTest, LinesBreakAtSpacesToFitTheWidthAndKeepTheirWords) {
  const std::string caption = "DRAG THE EGG ONTO THE ROAD";
  // The extra pixel leaves room for rounding, so the first three words just fit.
  const float width = Width("DRAG THE EGG") + 1;
  const std::vector<std::string> lines = Lines(caption, width);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "DRAG THE EGG");
  EXPECT_EQ(lines[1], "ONTO THE");
  EXPECT_EQ(lines[2], "ROAD");
  for (const std::string& l : lines) EXPECT_LE(Width(l), width);
  EXPECT_EQ(Lines(caption, 0).size(), 1u) << "no width, no breaking";
}

TEST_F(FontTest, ANewlineBreaksAndAWordWiderThanTheBoxStandsAlone) {
  EXPECT_EQ(Lines("LEVEL\nCOMPLETE", 0), (std::vector<std::string>{"LEVEL", "COMPLETE"}));
  // The box has room for "ok" only. The long word is neither split nor dropped but overflows on a
  // line of its own, and the text after it still follows.
  const std::vector<std::string> lines = Lines("UNBREAKABLEWORD ok", Width("ok") + 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "UNBREAKABLEWORD");
  EXPECT_EQ(lines[1], "ok");
}

}  // namespace

// A file that is not a sound TrueType font is refused with its name before stb_truetype reads it,
// one row a kind of damage to the renderer's own font.
TEST(FontFile, AFileThatIsNotASoundFontIsRefusedByName) {
  std::ifstream in(render::Renderer::DefaultFontPath(), std::ios::binary);
  const std::string good{std::istreambuf_iterator<char>(in), {}};
  // Makes sure that cutting at 4096 bytes really shortens the file and that the offsets patched
  // below exist.
  ASSERT_GT(good.size(), 4096u);
  // Writes the high byte first, as TrueType stores its numbers. The string is taken by value, so
  // good stays intact for the other rows.
  auto put16 = [](std::string s, std::size_t at, unsigned v) {
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v & 0xFF);
    return s;
  };
  auto put32 = [&](std::string s, std::size_t at, std::uint32_t v) {
    return put16(put16(s, at, v >> 16), at + 2, v & 0xFFFF);
  };
  // In a TrueType file the table count is at byte 4 and the table records start at byte 12. A
  // record holds its table's offset at 8 and its length at 12, so the last two rows damage the
  // first table's record.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "this is not a font at all, only words"},
      {"cut short", good.substr(0, 4096)},
      {"too many tables", put16(good, 4, 0xFFFF)},
      {"a table past the end", put32(good, 12 + 8, 0x7FFFFFF0)},
      {"a table longer than the file", put32(good, 12 + 12, 0x7FFFFFF0)},
  };
  support::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir.path() / "font.ttf").string();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Load opens the file. Every row reuses the path, and trunc clears the previous row's bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    Font font;
    try {
      font.Load(path, 64);
      ADD_FAILURE() << "loaded a damaged font";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

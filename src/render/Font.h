#pragma once
// A font baked once into an alpha atlas with stb_truetype, and the line layout of UI texts. The
// atlas covers ASCII, Latin-1 and a few symbols; other characters draw as '?'.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// The next code point of UTF-8 text at `at`, which it moves past; a bad byte reads as U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& at);

class Font {
 public:
  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // from the pen at the baseline, y up, at the baked size
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;  // in the atlas
    float advance = 0;
  };
  struct Line {
    std::size_t begin = 0, end = 0;  // bytes of the text
    float width = 0;                 // at the baked size
  };

  // Reads the TrueType file and bakes it at `pixelHeight` (ascent to descent). Throws
  // std::runtime_error naming the file when it cannot be read or baked.
  void Load(const std::string& path, float pixelHeight);

  float pixelHeight() const { return pixelHeight_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative: below the baseline
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  const Glyph& glyph(std::uint32_t codepoint) const;

  // The line of `text` starting at byte `begin` that fits `maxWidth` (at the baked size; 0 or less
  // for no limit), breaking after spaces or at a newline; a word longer than the width stands alone.
  // `next` is where the following line starts.
  Line NextLine(std::string_view text, std::size_t begin, float maxWidth, std::size_t& next) const;

  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }

 private:
  float Advance(std::uint32_t codepoint) const { return glyph(codepoint).advance; }

  std::vector<std::uint8_t> atlas_;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  float pixelHeight_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
  Glyph latin_[256];                       // code points 0 to 255; unbaked ones are the '?' glyph
  std::vector<std::uint32_t> extraCodes_;  // a few symbols past Latin-1, sorted
  std::vector<Glyph> extraGlyphs_;
};

}  // namespace render

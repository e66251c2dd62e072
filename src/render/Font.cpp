/*
 * Bakes a TrueType file into an alpha atlas and measures UTF-8 text with the result. Load reads
 * the whole file, checks its tables before stb_truetype follows their offsets, packs the glyphs
 * into the first atlas size that holds them and fills the glyph tables. NextLine then decodes a
 * text with NextCodepoint and adds up the advances from those tables, at the baked size. Before
 * the first Load the advances are zero, so lines break only at newlines.
 */
#include "render/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace render {

// Needs `at` to be inside the text. The lead byte gives the number of continuation bytes, each
// adding six bits: E2 80 A6 starts as 2, becomes 0x80, then 0x2026. At least one byte is consumed
// even when the input is bad, so a loop over the text ends.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t b0 = byte(at++);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  // A stray continuation byte or a sequence cut off by the end consumes just this one byte.
  if (extra < 0 || at + static_cast<std::size_t>(extra) > text.size()) return 0xFFFD;
  std::uint32_t cp = b0 & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    const std::uint8_t b = byte(at);
    // `at` stays on the offending byte, which is then read as the start of the next character.
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
    ++at;
  }
  return cp;
}

namespace {
// Symbols a game's labels may use beyond Latin-1: bullet, ellipsis, euro, arrows, star, heart.
constexpr std::uint32_t kExtras[] = {0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665};
// Reads a big-endian number of up to four bytes. It checks no bounds, so callers first make sure
// the bytes exist.
std::uint32_t Be(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// stb_truetype trusts the file's offsets; a file that is not a sound font would have it read past
// the buffer. Every table it reads must lie inside the file, and the tables that hold offsets of
// their own (glyph locations, character maps) must point inside their tables. Empty when sound.
std::string Unsound(const std::vector<unsigned char>& f) {
  const std::size_t size = f.size();
  if (size < 12) return "it is shorter than a font's header";
  const std::uint32_t tag = Be(f, 0, 4);
  if (tag != 0x00010000 && tag != 0x74727565 /* true */) return "it does not start as a TrueType font";
  const std::size_t count = Be(f, 4, 2);
  if (12 + 16 * count > size) return "its table directory runs past the end";
  struct Table {
    std::size_t at = 0, length = 0;
    bool found = false;
  };
  auto find = [&](const char* name) {
    Table t;
    for (std::size_t i = 0; i < count; ++i) {
      // The directory follows the 12-byte header; its 16-byte entries hold the tag at 0, the
      // offset at 8 and the length at 12.
      const std::size_t e = 12 + 16 * i;
      if (std::equal(name, name + 4, f.begin() + static_cast<std::ptrdiff_t>(e))) {
        t = {Be(f, e + 8, 4), Be(f, e + 12, 4), true};
        break;
      }
    }
    return t;
  };
  // Covers the whole directory before any table is read. The sum is taken in 64 bits, since two
  // 32-bit values could wrap round and look small.
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t e = 12 + 16 * i;
    const std::uint64_t at = Be(f, e + 8, 4), length = Be(f, e + 12, 4);
    if (at + length > size) return "a table runs past the end of the file";
  }
  const Table head = find("head"), hhea = find("hhea"), maxp = find("maxp"), loca = find("loca"),
              glyf = find("glyf"), cmap = find("cmap"), hmtx = find("hmtx");
  if (!head.found || !hhea.found || !maxp.found || !loca.found || !glyf.found || !cmap.found || !hmtx.found)
    return "a table a TrueType font needs is missing";
  // These lengths reach the last field read below from each table, such as the two bytes at 34 in
  // hhea.
  if (head.length < 54 || hhea.length < 36 || maxp.length < 6 || cmap.length < 4)
    return "a table is too short";
  const std::size_t glyphs = Be(f, maxp.at + 4, 2);
  const bool longOffsets = Be(f, head.at + 50, 2) != 0;
  const std::size_t metrics = Be(f, hhea.at + 34, 2);
  // The first `metrics` glyphs take four bytes each, the rest two: 100 glyphs with 60 metrics need
  // 240 + 80 = 320 bytes.
  if (metrics == 0 || metrics > glyphs || hmtx.length < 4 * metrics + 2 * (glyphs - metrics))
    return "the horizontal metrics do not cover the glyphs";
  if (loca.length < (glyphs + 1) * (longOffsets ? 4 : 2))
    return "the glyph locations do not cover the glyphs";
  // There is one location more than there are glyphs, marking the end of the last one, hence `<=`.
  // Short locations are stored halved, so 100 means byte 200.
  for (std::size_t g = 0; g <= glyphs; ++g) {
    const std::uint64_t at = longOffsets ? Be(f, loca.at + 4 * g, 4) : 2ull * Be(f, loca.at + 2 * g, 2);
    if (at > glyf.length) return "a glyph lies past the glyph table";
  }
  const std::size_t maps = Be(f, cmap.at + 2, 2);
  if (4 + 8 * maps > cmap.length) return "the character maps run past their table";
  for (std::size_t m = 0; m < maps; ++m) {
    // Counted from the start of cmap, not of the file.
    const std::uint64_t at = Be(f, cmap.at + 4 + 8 * m + 4, 4);
    if (at + 4 > cmap.length) return "a character map lies past its table";
    const std::uint64_t length = Be(f, static_cast<std::size_t>(cmap.at + at + 2), 2);
    const std::uint32_t format = Be(f, static_cast<std::size_t>(cmap.at + at), 2);
    if (format >= 8 && at + 8 > cmap.length) return "a character map lies past its table";
    // Formats from 8 up keep a 32-bit length at byte 4; the older ones a 16-bit length at byte 2.
    const std::uint64_t full = format >= 8 ? Be(f, static_cast<std::size_t>(cmap.at + at + 4), 4) : length;
    if (at + full > cmap.length) return "a character map runs past its table";
  }
  return {};
}
}  // namespace

void Font::Load(const std::string& path, float pixelHeight) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the font " + path);
  // A block at a time: a character at a time through the stream took longer than the bake.
  std::vector<unsigned char> ttf;
  char block[16384];
  while (in.read(block, sizeof block) || in.gcount() > 0) ttf.insert(ttf.end(), block, block + in.gcount());
  if (const std::string why = Unsound(ttf); !why.empty())
    throw std::runtime_error("the font " + path + " is not a sound TrueType font: " + why);
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
    throw std::runtime_error("the font " + path + " is not a TrueType font");

  pixelHeight_ = pixelHeight;
  // Scales font units so that ascent minus descent comes to pixelHeight; the descent stays
  // negative.
  const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale;
  descent_ = static_cast<float>(descent) * scale;
  lineGap_ = static_cast<float>(gap) * scale;

  // Bake into the smallest power-of-two atlas that holds every glyph (mipmaps need powers of two).
  // An atlas with less room than the glyphs' boxes (each with a pixel of the packer's padding) cannot
  // hold them, so the bake starts at the first size that might.
  std::vector<stbtt_packedchar> ascii(95), latin(96), extras(std::size(kExtras));
  double area = 0;
  auto addBox = [&](int codepoint) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
    area += static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1);
  };
  for (int c = 32; c < 127; ++c) addBox(c);
  for (int c = 160; c < 256; ++c) addBox(c);
  for (std::uint32_t c : kExtras) addBox(static_cast<int>(c));
  // An area of 300000 is more than 512 * 512 = 262144, so the bake would start at 1024.
  int first = 512;
  while (first < 4096 && static_cast<double>(first) * first < area) first *= 2;
  for (int size = first; size <= 4096; size *= 2) {
    atlasWidth_ = atlasHeight_ = size;
    atlas_.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    stbtt_pack_context pack;
    // Stride 0 means rows without gaps; the 2 is the space kept between glyphs.
    if (!stbtt_PackBegin(&pack, atlas_.data(), size, size, 0, 2, nullptr)) break;
    int extraCodes[std::size(kExtras)];
    for (std::size_t i = 0; i < std::size(kExtras); ++i) extraCodes[i] = static_cast<int>(kExtras[i]);
    stbtt_pack_range ranges[3] = {};
    // `ascii`, `latin` and `extras` receive the packed boxes, so their sizes must match the counts
    // given here.
    ranges[0] = {pixelHeight, 32, nullptr, 95, ascii.data(), 0, 0};
    ranges[1] = {pixelHeight, 160, nullptr, 96, latin.data(), 0, 0};
    ranges[2] = {pixelHeight, 0, extraCodes, static_cast<int>(std::size(kExtras)), extras.data(), 0, 0};
    const int packed = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 3);
    stbtt_PackEnd(&pack);
    // Zero means that some glyph did not fit: the atlas is dropped and the next size tried.
    if (!packed) {
      atlas_.clear();
      continue;
    }
    const float w = static_cast<float>(size), h = static_cast<float>(size);
    auto convert = [&](const stbtt_packedchar& c) {
      // stb's quads run y down from the baseline; the UI runs y up.
      Glyph g;
      // A glyph from yoff -20 to yoff2 4 gets y0 = -4 and y1 = 20. The t coordinates swap with
      // them, so t0 still belongs to the bottom edge.
      g.x0 = c.xoff, g.x1 = c.xoff2, g.y0 = -c.yoff2, g.y1 = -c.yoff;
      g.s0 = c.x0 / w, g.s1 = c.x1 / w, g.t0 = c.y1 / h, g.t1 = c.y0 / h;
      g.advance = c.xadvance;
      return g;
    };
    for (int i = 0; i < 95; ++i) latin_[32 + i] = convert(ascii[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 96; ++i) latin_[160 + i] = convert(latin[static_cast<std::size_t>(i)]);
    // Control codes were not baked. This must follow the ASCII loop, which fills in the '?' copied
    // here.
    for (int i = 0; i < 32; ++i) latin_[i] = latin_[static_cast<int>('?')];
    for (int i = 127; i < 160; ++i) latin_[i] = latin_[static_cast<int>('?')];
    // Undoes the '?' just copied to the newline, leaving it with no box and no advance.
    latin_[static_cast<int>('\n')] = Glyph{};
    // glyph searches these by bisection, so kExtras must stay in ascending order, and extraGlyphs_
    // must keep the same order.
    extraCodes_.assign(std::begin(kExtras), std::end(kExtras));
    extraGlyphs_.clear();
    for (const auto& c : extras) extraGlyphs_.push_back(convert(c));
    return;
  }
  throw std::runtime_error("cannot bake the font " + path + " into an atlas");
}

// Code points below 256 index the table directly and the rest are looked up among the extras.
// Anything else, U+FFFD included, gives '?'.
const Font::Glyph& Font::glyph(std::uint32_t codepoint) const {
  if (codepoint < 256) return latin_[codepoint];
  auto it = std::lower_bound(extraCodes_.begin(), extraCodes_.end(), codepoint);
  if (it != extraCodes_.end() && *it == codepoint)
    return extraGlyphs_[static_cast<std::size_t>(it - extraCodes_.begin())];
  return latin_[static_cast<int>('?')];
}

// Adds up advances from `begin`, remembering the last space, and goes back to it when a character
// overflows. With advances of 10 and a maxWidth of 35, "ab cd" overflows at 'c' (40): the line is
// "ab", 20 wide, and `next` is 3. While `begin` is inside the text `next` lies beyond it; at the
// end it stays put, so the caller must stop there.
Font::Line Font::NextLine(std::string_view text, std::size_t begin, float maxWidth, std::size_t& next) const {
  Line line{begin, begin, 0};
  float width = 0;
  std::size_t at = begin;
  std::size_t lastBreak = std::string_view::npos;  // just after the last space that fits
  float widthAtBreak = 0;
  while (at < text.size()) {
    const std::size_t here = at;
    const std::uint32_t cp = NextCodepoint(text, at);
    // The newline is left out of the line but skipped by `next`.
    if (cp == '\n') {
      line.end = here;
      line.width = width;
      next = at;
      return line;
    }
    const float advance = Advance(cp);
    // A space never starts a break, so spaces may hang past the edge. Without an earlier space the
    // word runs on over the width.
    if (maxWidth > 0 && width + advance > maxWidth && cp != ' ' && lastBreak != std::string_view::npos) {
      // Break after the last space; the spaces at the break belong to neither line.
      line.end = lastBreak;
      line.width = widthAtBreak;
      // Stops at `begin`, so a line of nothing but spaces becomes empty.
      while (line.end > begin && text[line.end - 1] == ' ') {
        --line.end;
        line.width -= Advance(' ');
      }
      next = lastBreak;
      return line;
    }
    width += advance;
    if (cp == ' ') {
      // `at` is already past the space, so the next line starts with the following character.
      lastBreak = at;
      widthAtBreak = width;
    }
  }
  // The last line keeps its trailing spaces, and they count in its width.
  line.end = text.size();
  line.width = width;
  next = text.size();
  return line;
}

}  // namespace render

// Text layout metrics, UTF-8 decoding, image fill shapes and the immediate-mode button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/text_layout.h"

namespace eng {
namespace {

// A missing font records a failure but does not end the test, because ADD_FAILURE is not fatal.
// Callers must therefore check for null and return before they use the font.
std::shared_ptr<Font> font() {
  auto f = Font::defaultFont();
  if (!f) ADD_FAILURE() << "DejaVu Sans missing: install fonts-dejavu-core";
  return f;
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
  std::vector<uint32_t> cps;
  // The two-byte pairs decode as (0xc3 & 0x1f) * 64 plus the low six bits of the second byte: c3
  // a7 gives 192 + 39 = 0xe7 and c3 a3 gives 192 + 35 = 0xe3. Eleven bytes become nine code
  // points.
  TextLayout::decodeUtf8("Resolu\xc3\xa7\xc3\xa3o", cps);
  EXPECT_EQ(cps, (std::vector<uint32_t>{'R', 'e', 's', 'o', 'l', 'u', 0xe7, 0xe3, 'o'}));
  cps.clear();
  // A lead byte without its continuation gives one replacement and leaves the next character
  // alone, so the bracket after c3 survives. The stray ff gives one more, and the cut-off sequence
  // e2 82 at the end gives one for each of its two bytes.
  TextLayout::decodeUtf8("a\xc3(b\xff\xe2\x82", cps);
  EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xfffd, '(', 'b', 0xfffd, 0xfffd, 0xfffd}));
}

TEST(TextLayoutTest, MetricsFollowTheFontAtEachSize) {
  auto f = font();
  if (!f) return;
  for (float size : {10.0f, 14.0f, 32.0f}) {
    Vec2 one = TextLayout::measure(*f, "Km/h: 80", size);
    // The expected width is rebuilt from the font: eight advances plus kerning for the seven
    // neighbouring pairs, with none after the last character. Bytes can stand for code points here
    // because the string is plain ASCII.
    float expected = 0;
    std::string s = "Km/h: 80";
    for (size_t i = 0; i < s.size(); ++i) {
      expected += f->advance(static_cast<uint8_t>(s[i]), size);
      if (i + 1 < s.size()) expected += f->kerning(s[i], s[i + 1], size);
    }
    EXPECT_NEAR(one.x, expected, 1e-3f) << size;
    EXPECT_NEAR(one.y, f->lineHeight(size), 1e-3f) << size;
    // DejaVu's line height is a little over 1.16 em.
    EXPECT_NEAR(f->lineHeight(size) / size, 1.164f, 0.01f);
    // The line break adds a full line height even though the second line is short.
    Vec2 two = TextLayout::measure(*f, "Km/h\n80", size);
    EXPECT_NEAR(two.y, 2 * f->lineHeight(size), 1e-3f);
  }
  // Twice the size, twice the width.
  EXPECT_NEAR(TextLayout::measure(*f, "Fantastic", 28).x,
              2 * TextLayout::measure(*f, "Fantastic", 14).x, 0.01f);
}

TEST(TextLayoutTest, WrapsAtSpacesAndAligns) {
  auto f = font();
  if (!f) return;
  TextSettings s;
  s.fontSize = 16;
  s.wrap = true;
  TextLayoutResult r;
  const float wordW = TextLayout::measure(*f, "gear", 16).x;
  // The box is 2.2 words wide: two words and a space fit as long as the space takes under 0.2 of a
  // word, while three words cannot fit.
  TextLayout::layout(*f, "gear gear gear", {wordW * 2.2f, 200}, s, r);
  EXPECT_EQ(r.lineCount, 2);  // "gear gear" fits, the third word wraps
  EXPECT_LE(r.width, wordW * 2.2f);

  s.wrap = false;
  s.alignment = TextAnchor::MiddleCenter;
  TextLayout::layout(*f, "ab", {200, 100}, s, r);
  // ASSERT protects the indexing of the glyphs below.
  ASSERT_EQ(r.glyphs.size(), 2u);
  float w = TextLayout::measure(*f, "ab", 16).x;
  // The space left over is split evenly and rounded to a whole pixel: a text 20 wide in a box of
  // 200 would start at 90.
  EXPECT_NEAR(r.glyphs[0].pen.x, std::round((200 - w) / 2), 0.5f);
  float top = std::round((100 - f->lineHeight(16)) / 2);
  // The pen sits on the baseline, so its height is the top of the centred line plus the ascent,
  // with y growing downwards.
  EXPECT_NEAR(r.glyphs[0].pen.y, std::round(top + f->ascent(16)), 0.5f);

  s.alignment = TextAnchor::LowerRight;
  TextLayout::layout(*f, "ab", {200, 100}, s, r);
  EXPECT_NEAR(r.glyphs[0].pen.x, std::round(200 - w), 0.5f);
}

TEST(FontTest, GlyphsAreBakedOnceIntoTheAtlas) {
  auto f = font();
  if (!f) return;
  uint64_t before = f->atlas()->revision();
  // The revision rises only if this glyph is not in the atlas yet. If the default font is shared
  // within the process, another test asking for W at size 20 first would break the check, so keep
  // this pair of character and size to this test.
  const FontGlyph& g = f->glyph('W', 20);
  EXPECT_GT(g.size.x, 0);
  EXPECT_GT(f->atlas()->revision(), before);
  uint64_t after = f->atlas()->revision();
  f->glyph('W', 20);
  EXPECT_EQ(f->atlas()->revision(), after);
  // The bitmap has ink: some texel inside its atlas rectangle is opaque.
  float maxA = 0;
  // Texture coordinates are fractions of the atlas, so multiplying by its size gives back the
  // texel where the glyph starts.
  int x0 = static_cast<int>(g.uv.x * Font::kAtlasSize),
      y0 = static_cast<int>(g.uv.y * Font::kAtlasSize);
  for (int y = 0; y < g.size.y; ++y)
    for (int x = 0; x < g.size.x; ++x)
      maxA = std::max(maxA, f->atlas()->getPixel(x0 + x, y0 + y).a);
  EXPECT_GT(maxA, 0.9f);
  EXPECT_EQ(Font::load("/nonexistent/font.ttf"), nullptr);
}

// Sums the cross products of neighbouring corners, with the modulo closing the outline from last
// to first. The absolute value makes the direction of the corners irrelevant: the unit square sums
// to 2 or -2 and gives 1. An empty outline gives 0.
float polygonArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::abs(a) * 0.5f;
}

// The sign of each cross product tells on which side of an edge the point lies. The point is
// outside only when both signs occur, so either winding works and a point on an edge, where the
// product is 0, counts as inside.
bool inTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 q) {
  auto side = [](Vec2 u, Vec2 v, Vec2 w) {
    return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
  };
  float d1 = side(a, b, q), d2 = side(b, c, q), d3 = side(c, a, q);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// The shape is drawn as a fan about its first point.
bool inside(const std::vector<Vec2>& p, Vec2 q) {
  // Corners 0, i and i + 1 form each triangle, so five corners give three triangles. With fewer
  // than three corners the loop never runs and nothing is inside.
  for (size_t i = 1; i + 1 < p.size(); ++i)
    if (inTriangle(p[0], p[i], p[i + 1], q)) return true;
  return false;
}

TEST(ImageFillTest, ShapesCoverTheFilledPart) {
  // Area alone would accept the right amount at the wrong end, so each case also names a point
  // that must be covered and one that must not.
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    Vec2 in, out;
  };
  // Coordinates run over the unit square from the bottom-left. Vertical from origin 1 at 0.25, for
  // example, covers y from 0.75 to 1, so 0.9 is in and 0.6 is out. The full circle leaves no free
  // point in the square, hence (2, 2).
  const Case cases[] = {
      {FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
      {FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
      {FillMethod::Vertical, 0, true, 0.6f, 0.6f, {0.5f, 0.5f}, {0.5f, 0.7f}},
      {FillMethod::Vertical, 1, true, 0.25f, 0.25f, {0.5f, 0.9f}, {0.5f, 0.6f}},
      // Radial 360 from the bottom, clockwise: the first quarter is the bottom-left quadrant.
      {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.3f, 0.1f}, {0.7f, 0.1f}},
      {FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0.7f, 0.1f}, {0.3f, 0.1f}},
      {FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}},
      {FillMethod::Radial360, 0, true, 1.0f, 1.0f, {0.9f, 0.9f}, {2, 2}},
      // Radial 90 about the bottom-left corner, clockwise from the left edge.
      {FillMethod::Radial90, 0, true, 0.5f, 0.5f, {0.1f, 0.8f}, {0.8f, 0.1f}},
      {FillMethod::Radial90, 0, false, 0.5f, 0.5f, {0.8f, 0.1f}, {0.1f, 0.8f}},
      // Radial 180 about the bottom edge's middle, clockwise from the left.
      {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
  };
  // One vector serves all the cases, so polygon has to replace its old contents; the zero amount
  // after the loop must leave it empty.
  std::vector<Vec2> poly;
  for (const Case& c : cases) {
    ImageFill f{c.method, c.origin, c.amount, c.clockwise};
    ImageFillShape::polygon(f, poly);
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin "
                                    << c.origin << " cw " << c.clockwise << " amount " << c.amount);
    EXPECT_NEAR(polygonArea(poly), c.area, 1e-3f);
    EXPECT_TRUE(inside(poly, c.in));
    EXPECT_FALSE(inside(poly, c.out));
  }
  ImageFillShape::polygon({FillMethod::Radial360, 0, 0.0f, true}, poly);
  EXPECT_TRUE(poly.empty());
  ImageFillShape::polygon({FillMethod::Horizontal, 0, 7.0f, true}, poly);  // clamped to 1
  EXPECT_NEAR(polygonArea(poly), 1.0f, 1e-6f);
}

TEST(ImmediateGuiTest, ButtonClicksWhenPressedAndReleasedInside) {
  ImmediateGui gui;
  const Rect r{20, 20, 100, 20};
  struct Step {
    Vec2 pointer;
    bool down;
    bool clicked;
  };
  // The rectangle spans x 20 to 120 and y 20 to 40, so (50, 30) is inside and (5, 5) outside. The
  // first run moves slightly between press and release and still clicks, on the frame of the
  // release only. The second slides in with the button held.
  const std::vector<std::vector<Step>> runs = {
      {{{50, 30}, false, false},
       {{50, 30}, true, false},
       {{55, 30}, false, true},
       {{55, 30}, false, false}},
      // Pressed outside, released inside: no click.
      {{{5, 5}, true, false}, {{50, 30}, true, false}, {{50, 30}, false, false}},
      // Pressed inside, released outside: no click.
      {{{50, 30}, true, false}, {{300, 300}, false, false}},
  };
  for (const auto& run : runs) {
    // A click depends on where an earlier frame's press began, so each run gets its own gui and no
    // press carries over from the run before.
    ImmediateGui g;
    for (const Step& s : run) {
      g.begin(640, 480, s.pointer, s.down);
      EXPECT_EQ(g.button(r, "Play Audio"), s.clicked);
    }
  }
  gui.begin(640, 480, {0, 0}, false);
  gui.label({20, 20, 200, 50}, "Km/h: 80");
  EXPECT_FALSE(gui.batch().empty());
}

}  // namespace
}  // namespace eng

// Skid marks: the ring buffer of a wheel's mesh (positions, the quad to the previous pair,
// the hidden quads ahead, wrapping in the order laid) and the generated texture.
#include "game/vehicle/skid_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/render/texture.h"
#include "game/vehicle/skid_ring.h"

using eng::Vec3;

namespace {

struct Ring {
  explicit Ring(size_t n) : vertices(n), normals(n), colors(n), uv(n), tris(3 * n, 0) {}
  game::SkidRingBuffers buffers() { return {vertices, normals, colors, uv, tris}; }
  // Lays pair number `i` (x = i) of a straight trail.
  void lay(int i, bool continues = true) {
    game::SkidPair p;
    p.first = {static_cast<float>(i), 0, 0};
    p.second = {static_cast<float>(i), 0, 1};
    p.advance = 0.01f;
    p.continues = continues;
    const int k = game::advanceSkidRing(stored, static_cast<int>(vertices.size()));
    ASSERT_TRUE(game::writeSkidPair(buffers(), k, p));
  }
  // The pairs (by number) that begin a visible quad, oldest first.
  std::vector<int> visibleQuads() const {
    std::set<int> starts;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const uint32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
      if (a == b || b == c || a == c) continue;
      EXPECT_LT(std::max({a, b, c}), vertices.size());
      const float x = std::min({vertices[a].x, vertices[b].x, vertices[c].x});
      starts.insert(static_cast<int>(x));
    }
    return {starts.begin(), starts.end()};
  }
  std::vector<Vec3> vertices, normals;
  std::vector<eng::Color> colors;
  std::vector<eng::Vec2> uv;
  std::vector<uint32_t> tris;
  int stored = 0;
};

std::vector<int> range(int first, int last) {
  std::vector<int> r;
  for (int i = first; i <= last; ++i) r.push_back(i);
  return r;
}

TEST(SkidRing, QuadsJoinConsecutivePairsAndTheOldestVanishInOrderOnceTheRingWraps) {
  Ring ring(600);  // the smallest trail: 300 pairs
  ring.lay(0, false);
  EXPECT_TRUE(ring.visibleQuads().empty());  // a new trail: no quad yet
  EXPECT_EQ(ring.uv[ring.vertices.size() - 1 - 0], eng::Vec2(0, 0));
  for (int i = 1; i < 298; ++i) ring.lay(i);
  EXPECT_EQ(ring.visibleQuads(), range(0, 296));  // every quad so far
  // From here each new pair hides the oldest quad: 298 visible, the newest ones.
  for (int i = 298; i < 700; ++i) {
    ring.lay(i);
    const std::vector<int> visible = ring.visibleQuads();
    ASSERT_EQ(visible.size(), 298u) << i;
    ASSERT_EQ(visible.front(), i - 298) << i;
    ASSERT_EQ(visible.back(), i - 1) << i;
  }
  // uv runs along the trail.
  const size_t last = (ring.stored + 600 - 1) % 600, before = (ring.stored + 600 - 3) % 600;
  EXPECT_NEAR(ring.uv[last].x - ring.uv[before].x, 0.01f, 1e-6f);
  // A trail that ends and starts again is not joined to the old one.
  ring.lay(1000, false);
  const std::vector<int> visible = ring.visibleQuads();
  EXPECT_EQ(std::count(visible.begin(), visible.end(), 699), 0);
}

TEST(SkidRing, IndexArithmeticHoldsForTinyAndEmptyRings) {
  int stored = 0;
  EXPECT_EQ(game::advanceSkidRing(stored, 0), 2);  // nothing wraps, nothing divides by zero
  stored = 598;
  EXPECT_EQ(game::advanceSkidRing(stored, 600), 600);  // wraps to 0, returned as 0 + 600
  EXPECT_EQ(stored, 0);
  Ring tiny(4);  // smaller than the hidden stretch: indices still stay inside
  for (int i = 0; i < 9; ++i) tiny.lay(i);
  for (uint32_t t : tiny.tris) EXPECT_LT(t, 4u);
  // Mismatched buffers are refused.
  std::vector<Vec3> v(4), n(3);
  std::vector<eng::Color> c(4);
  std::vector<eng::Vec2> uv(4);
  std::vector<uint32_t> tris(12);
  EXPECT_FALSE(game::writeSkidPair({v, n, c, uv, tris}, 6, {}));
}

TEST(SkidMarks, GeneratedTextureHasTranslucentEdgesAndThreeGrooves) {
  auto tex = game::SkidMarks::GenerateTextureAndNormalMap(true);
  ASSERT_EQ(tex->width(), 32);
  for (int y = 0; y < 32; ++y) {
    const float expected = (y <= 1 || y >= 30)                                              ? 0.15f
                           : (y == 6 || y == 7 || y == 15 || y == 16 || y == 24 || y == 25) ? 0.6f
                                                                                            : 1.0f;
    EXPECT_NEAR(tex->getPixel(5, y).a, expected, 0.01f) << y;
  }
  // The normal map is flat outside the grooves.
  auto normals = game::SkidMarks::GenerateTextureAndNormalMap(false);
  EXPECT_NEAR(normals->getPixel(3, 10).b, 1, 0.01f);
  EXPECT_NEAR(normals->getPixel(3, 10).g, 0.5f, 0.01f);
  EXPECT_NE(normals->getPixel(3, 6).g, normals->getPixel(3, 7).g);
}

}  // namespace

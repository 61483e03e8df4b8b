#include "engine/physics/sprung_mass.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Solves the 3x3 system a x = b by Cramer's rule; false when singular.
bool solve3(const double a[3][3], const double b[3], double x[3]) {
  auto det3 = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  double d = det3(a);
  double scale = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) scale = std::max(scale, std::fabs(a[i][j]));
  if (scale == 0 || std::fabs(d) < 1e-9 * scale * scale * scale) return false;
  for (int k = 0; k < 3; ++k) {
    double m[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = j == k ? b[i] : a[i][j];
    x[k] = det3(m) / d;
  }
  return true;
}

}  // namespace

void computeSprungMasses(const std::vector<Vec2>& positions, float totalMass,
                         std::vector<float>& out) {
  size_t n = positions.size();
  out.assign(n, 0.0f);
  if (n == 0) return;
  double equal = double(totalMass) / double(n);
  std::vector<double> w(n, equal);

  // Minimum change from equal shares w0 subject to A w = (M, 0, 0) with rows (1, x, y):
  // w = w0 + A^T lambda, (A A^T) lambda = b - A w0.
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (const Vec2& p : positions) {
    sx += p.x;
    sy += p.y;
    sxx += double(p.x) * p.x;
    syy += double(p.y) * p.y;
    sxy += double(p.x) * p.y;
  }
  double aat[3][3] = {{double(n), sx, sy}, {sx, sxx, sxy}, {sy, sxy, syy}};
  double rhs[3] = {totalMass - equal * double(n), -equal * sx, -equal * sy};
  double lambda[3];
  if (solve3(aat, rhs, lambda)) {
    for (size_t i = 0; i < n; ++i)
      w[i] = equal + lambda[0] + lambda[1] * positions[i].x + lambda[2] * positions[i].y;
  } else if (n >= 2) {
    // Wheels on one line: balance along that line only.
    double dx = 0, dy = 0;
    for (const Vec2& p : positions) {
      double ex = p.x - sx / double(n), ey = p.y - sy / double(n);
      if (ex * ex + ey * ey > dx * dx + dy * dy) dx = ex, dy = ey;
    }
    double len = std::sqrt(dx * dx + dy * dy);
    if (len > 1e-9) {
      dx /= len;
      dy /= len;
      double s = 0, ss = 0;
      for (const Vec2& p : positions) {
        double t = p.x * dx + p.y * dy;
        s += t;
        ss += t * t;
      }
      double det = double(n) * ss - s * s;
      if (std::fabs(det) > 1e-12) {
        double r0 = 0, r1 = -equal * s;  // sum already matches; moment along the line must vanish
        double l0 = (ss * r0 - s * r1) / det;
        double l1 = (double(n) * r1 - s * r0) / det;
        for (size_t i = 0; i < n; ++i)
          w[i] = equal + l0 + l1 * (positions[i].x * dx + positions[i].y * dy);
      }
    }
  }
  double sum = 0;
  for (double& v : w) {
    v = std::max(v, 0.0);
    sum += v;
  }
  for (size_t i = 0; i < n; ++i) out[i] = sum > 0 ? float(w[i] * totalMass / sum) : float(equal);
}

}  // namespace eng

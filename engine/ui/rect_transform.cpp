/*
 * Resolves anchors, pivot, size, rotation and scale into rectangles and screen matrices. `rect`
 * gives the element's box relative to its own pivot, and `toScreen` maps that space to the screen.
 * Both recurse through parent RectTransforms until a root canvas or a parent without one, and
 * cache nothing, so a changed ancestor shows in the next call. Corner and hit tests combine the
 * two.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace eng {

// The result applies `l` first and this matrix second; the axes take no origin because they are
// directions.
UiMatrix UiMatrix::operator*(const UiMatrix& l) const {
  UiMatrix m;
  m.origin = apply(l.origin);
  m.axisX = axisX * l.axisX.x + axisY * l.axisX.y;
  m.axisY = axisX * l.axisY.x + axisY * l.axisY.y;
  return m;
}

Vec2 UiMatrix::inverseApply(Vec2 p) const {
  float det = axisX.x * axisY.y - axisY.x * axisX.y;
  // A zero determinant means a collapsed axis, such as zero scale. The zero returned here looks
  // like a real point, so screenPointToLocalPoint tests the determinant itself to report failure.
  if (std::abs(det) < 1e-12f) return Vec2(0.0f);
  Vec2 d = p - origin;
  return {(d.x * axisY.y - d.y * axisY.x) / det, (axisX.x * d.y - axisX.y * d.x) / det};
}

void RectTransform::visit(FieldVisitor& v) {
  field(v, "anchorMin", anchorMin);
  field(v, "anchorMax", anchorMax);
  field(v, "anchoredPosition", anchoredPosition);
  field(v, "sizeDelta", sizeDelta);
  field(v, "pivot", pivot);
}

RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject()->parent();
  return p ? p->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  return gameObject()->getComponentInParent<Canvas>();
}

Rect RectTransform::rect() const {
  // A screen canvas root fills the screen; a world-space root is its own rectangle.
  if (const Canvas* c = gameObject()->getComponent<Canvas>();
      c && c->isRootCanvas() && !c->isWorldSpace()) {
    Vec2 s = c->canvasSize();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  Rect parent{0, 0, 0, 0};
  if (RectTransform* p = parentRect()) parent = p->rect();
  // With anchors 0 and 1, a parent 800 wide and sizeDelta.x -20, the width is 780; with equal
  // anchors sizeDelta is the size itself.
  Vec2 size = (anchorMax - anchorMin) * Vec2(parent.width, parent.height) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

UiMatrix RectTransform::toScreen() const {
  if (const Canvas* c = gameObject()->getComponent<Canvas>(); c && c->isRootCanvas()) {
    const float k = c->scaleFactor();
    if (c->isWorldSpace()) return {{0.0f, 0.0f}, {k, 0}, {0, k}};
    Vec2 s = c->screenSize();
    return {{s.x * 0.5f, s.y * 0.5f}, {k, 0}, {0, k}};
  }
  UiMatrix parentM;
  Rect parent{0, 0, 0, 0};
  if (RectTransform* p = parentRect()) {
    parentM = p->toScreen();
    parent = p->rect();
  }
  Vec2 pmin(parent.x, parent.y), psize(parent.width, parent.height);
  Vec2 aMin = pmin + anchorMin * psize, aMax = pmin + anchorMax * psize;
  // The pivot picks a point between the anchors and anchoredPosition shifts it. The anchors start
  // from `pmin` because the parent's coordinates have their zero at its pivot, not its corner.
  Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  const Transform& t = transform();
  float angle = glm::radians(t.localEulerAngles().z);
  Vec3 sc = t.localScale();
  UiMatrix local;
  local.origin = pivotPos;
  local.axisX = Vec2(std::cos(angle), std::sin(angle)) * sc.x;
  local.axisY = Vec2(-std::sin(angle), std::cos(angle)) * sc.y;
  return parentM * local;
}

void RectTransform::worldCorners(Vec2 out[4]) const {
  Rect r = rect();
  UiMatrix m = toScreen();
  out[0] = m.apply({r.x, r.y});
  out[1] = m.apply({r.x, r.yMax()});
  out[2] = m.apply({r.xMax(), r.yMax()});
  out[3] = m.apply({r.xMax(), r.y});
}

bool RectTransform::screenPointToLocalPoint(Vec2 screen, Vec2& local) const {
  UiMatrix m = toScreen();
  float det = m.axisX.x * m.axisY.y - m.axisY.x * m.axisX.y;
  if (std::abs(det) < 1e-12f) return false;
  local = m.inverseApply(screen);
  return true;
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
  Vec2 p;
  // A collapsed element contains no point; for others the edges count as inside.
  if (!screenPointToLocalPoint(screen, p)) return false;
  Rect r = rect();
  return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

// Solves the size formula of `rect` for sizeDelta: anchors 0.25 and 0.75 in a parent 800 wide with
// size 500 give 100.
void RectTransform::setSizeWithCurrentAnchors(bool horizontal, float size) {
  Rect parent{0, 0, 0, 0};
  if (RectTransform* p = parentRect()) parent = p->rect();
  if (horizontal) {
    sizeDelta.x = size - (anchorMax.x - anchorMin.x) * parent.width;
  } else {
    sizeDelta.y = size - (anchorMax.y - anchorMin.y) * parent.height;
  }
}

}  // namespace eng

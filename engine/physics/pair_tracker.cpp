/*
 * Merges two sorted pair lists to find which contacts began, went on or ended. A step is begin,
 * then add for each touching point, then finish, which sorts the raw entries, folds those of one
 * pair into one record and walks the result beside the previous step's list. Both lists must
 * follow the order of lessPair, because the walk compares only their front entries.
 */
#include "engine/physics/pair_tracker.h"

#include <algorithm>

namespace eng {

namespace {

bool lessPair(const PairInfo& x, const PairInfo& y) {
  if (x.a.key() != y.a.key()) return x.a.key() < y.a.key();
  return x.b.key() < y.b.key();
}
bool samePair(const PairInfo& x, const PairInfo& y) {
  return x.a == y.a && x.b == y.b;
}

PhysicsEvent makeEvent(PhysicsEventType type, const PairInfo& p) {
  PhysicsEvent e;
  e.type = type;
  e.trigger = p.trigger;
  e.a = p.a;
  e.b = p.b;
  e.userA = p.userA;
  e.userB = p.userB;
  e.bodyUserA = p.bodyUserA;
  e.bodyUserB = p.bodyUserB;
  // The velocity stored for an ended pair is from an earlier step, so an exit keeps the event's
  // default instead.
  if (type != PhysicsEventType::Exit) e.relativeVelocity = p.relativeVelocity;
  return e;
}

}  // namespace

void PairTracker::add(const PairInfo& info, const ContactPointData* point) {
  Raw r;
  r.info = info;
  if (point) {
    r.point = *point;
    r.hasPoint = true;
  }
  raw_.push_back(r);
}

void PairTracker::finish(std::vector<PhysicsEvent>& events, std::vector<ContactPointData>& points) {
  std::sort(raw_.begin(), raw_.end(),
            [](const Raw& x, const Raw& y) { return lessPair(x.info, y.info); });
  current_.clear();
  for (size_t i = 0; i < raw_.size();) {
    Current c;
    c.info = raw_[i].info;
    // Points are appended to the caller's list, so this index counts whatever it already holds.
    c.firstPoint = uint32_t(points.size());
    size_t j = i;
    for (; j < raw_.size() && samePair(raw_[j].info, c.info); ++j) {
      if (raw_[j].info.trigger) c.info.trigger = true;  // a pair is one kind, whatever the order
      if (raw_[j].hasPoint && !c.info.trigger) {
        points.push_back(raw_[j].point);
        ++c.pointCount;
      }
    }
    current_.push_back(c);
    i = j;
  }

  size_t p = 0, c = 0;
  while (p < previous_.size() || c < current_.size()) {
    // With pairs AB and AC remembered and AC and AD found now, the walk emits exit AB, stay AC,
    // enter AD.
    bool takePrev =
        c == current_.size() || (p < previous_.size() && lessPair(previous_[p], current_[c].info));
    bool takeCur =
        p == previous_.size() || (c < current_.size() && lessPair(current_[c].info, previous_[p]));
    if (takePrev) {
      events.push_back(makeEvent(PhysicsEventType::Exit, previous_[p++]));
    } else if (takeCur || !samePair(previous_[p], current_[c].info)) {
      PhysicsEvent e = makeEvent(PhysicsEventType::Enter, current_[c].info);
      e.firstPoint = current_[c].firstPoint;
      e.pointCount = current_[c].pointCount;
      events.push_back(e);
      ++c;
    } else {
      PhysicsEvent e = makeEvent(PhysicsEventType::Stay, current_[c].info);
      e.firstPoint = current_[c].firstPoint;
      e.pointCount = current_[c].pointCount;
      events.push_back(e);
      ++p;
      ++c;
    }
  }

  // The baseline for the next step, already in sorted order.
  previous_.resize(current_.size());
  for (size_t i = 0; i < current_.size(); ++i) previous_[i] = current_[i].info;
}

void PairTracker::removeCollider(ColliderId id, std::vector<PhysicsEvent>& exits) {
  // Compacts in place: w never passes r, and the survivors keep the order that the next finish
  // relies on. If the collider is found touching again later, its pairs count as new and enter
  // again.
  size_t w = 0;
  for (size_t r = 0; r < previous_.size(); ++r) {
    if (previous_[r].a == id || previous_[r].b == id) {
      exits.push_back(makeEvent(PhysicsEventType::Exit, previous_[r]));
    } else {
      previous_[w++] = previous_[r];
    }
  }
  previous_.resize(w);
}

}  // namespace eng

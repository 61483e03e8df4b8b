/*
 * Plays an animator controller on an object: it keeps parameter values and state times, picks
 * transitions, samples the current state and the one being faded to, and writes the blended local
 * transforms. Parameter values, hashes and bindings are arrays parallel to the controller's own
 * lists, so they are rebuilt whenever a different controller is found. Each frame evaluate() first
 * undoes the last arm IK and then poses the objects; IK goals set after that are solved in late
 * update, and their weights are cleared. Enabled animators sit in a shared list that the animation
 * module walks.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_module.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"

namespace eng {

namespace {
// Holds plain pointers without owning them; onDisable() must take each one out before its animator
// goes away.
std::vector<Animator*>& registry() {
  static std::vector<Animator*> r;
  return r;
}

// Lets the state name accessors return a reference even when there is no state to name.
const std::string kNoState;

const char* typeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

int channelIndex(ClipChannel c) {
  return static_cast<int>(c);
}
// ClipChannel lists its values in threes, so index / 3 gives the group: bit 1 for position, 2 for
// Euler angles, 4 for scale. EulerY is index 4, hence 1 << 1 = 2. sample() adds bit 8 for
// quaternion rotation. Reordering the enum breaks this and the channel arrays.
uint8_t channelGroup(ClipChannel c) {
  return static_cast<uint8_t>(1u << (channelIndex(c) / 3));
}
}  // namespace

void Animator::visit(FieldVisitor& v) {
  field(v, "controller", controller);
  field(v, "speed", speed);
  field(v, "ikPass", ikPass);
  field(v, "leftUpperArm", leftUpperArm);
  field(v, "leftLowerArm", leftLowerArm);
  field(v, "leftHand", leftHand);
  field(v, "rightUpperArm", rightUpperArm);
  field(v, "rightLowerArm", rightLowerArm);
  field(v, "rightHand", rightHand);
}

void Animator::awake() {
  resetToController();
}

void Animator::onEnable() {
  auto& r = registry();
  // The search keeps an animator from being listed, and so advanced, twice per frame.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
  if (!AnimModule::current()) {
    // The static flag is shared, so the warning appears once for all animators together.
    static bool warned = false;
    if (!warned) {
      warned = true;
      Log::warning("Animator: no animation module is running; animators hold their pose");
    }
  }
}

void Animator::onDisable() {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Animator*>& Animator::allAnimators() {
  return registry();
}

// Always resets, even when given the same controller, so parameters return to their defaults and
// playback starts over.
void Animator::setController(std::shared_ptr<AnimatorController> c) {
  controller.set(std::move(c));
  resetToController();
}

// Brings all per-controller data in line with the controller now set. The bindings must go because
// they point into the old controller's clips. With no controller or no states, current_ stays -1
// and evaluate() leaves the pose alone.
void Animator::resetToController() {
  const AnimatorController* c = ctrl();
  boundController_ = c;
  values_.clear();
  hashes_.clear();
  bindings_.clear();
  bound_.clear();
  // Targets keep their rest pose across controllers: the object's own pose stays the rest.
  current_ = next_ = -1;
  time_ = nextTime_ = fade_ = fadeDuration_ = 0.0f;
  if (!c) return;
  for (const AnimatorParameter& p : c->parameters) {
    Value v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    values_.push_back(v);
    hashes_.push_back(stringToHash(p.name));
  }
  bindings_.resize(c->states.size());
  bound_.assign(c->states.size(), 0);
  if (!c->states.empty()) {
    // An out-of-range default is pulled to the nearest state: 7 with three states becomes 2.
    current_ = std::clamp(c->defaultState, 0, static_cast<int>(c->states.size()) - 1);
    // Makes the next evaluate() advance by zero, so the state's first pose is shown before time
    // moves on.
    holdFirstSample_ = true;
  }
}

// The 32-bit product wraps by design, and the cast can give a negative id: "a" hashes to
// -468965076. A negative id is therefore valid and must not be taken for "not found".
int Animator::stringToHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char ch : name) {
    h ^= static_cast<uint8_t>(ch);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Returns the index into values_, or -1 after one warning per name and type on this animator. The
// first parameter with the name decides; if its type differs, the search ends as not found. The
// boundController_ test guards the const getters, which cannot resync: after a controller change
// the old values_ would not match the new list.
int Animator::parameterIndex(std::string_view name, AnimatorParameterType type) const {
  const AnimatorController* c = ctrl();
  if (c && c == boundController_) {
    for (size_t i = 0; i < c->parameters.size(); ++i) {
      if (c->parameters[i].name == name) {
        if (c->parameters[i].type == type) return static_cast<int>(i);
        break;
      }
    }
  }
  std::string key = std::string(name) + "/" + typeName(type);
  if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
    warned_.push_back(key);
    Log::warning("Animator on '" + gameObject()->path() + "': no " + typeName(type) +
                 " parameter '" + std::string(name) + "'");
  }
  return -1;
}

// Searches the hashes made at reset, so no text is compared. Unlike the search by name, it goes on
// past an entry with a matching hash but another type.
int Animator::parameterById(int id, AnimatorParameterType type) const {
  const AnimatorController* c = ctrl();
  if (c && c == boundController_) {
    for (size_t i = 0; i < hashes_.size(); ++i)
      if (hashes_[i] == id && c->parameters[i].type == type) return static_cast<int>(i);
  }
  std::string key = "#" + std::to_string(id) + "/" + typeName(type);
  if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
    warned_.push_back(key);
    Log::warning("Animator on '" + gameObject()->path() + "': no " + typeName(type) +
                 " parameter with id " + std::to_string(id));
  }
  return -1;
}

// The pointer is good only until the next reset, which refills values_; callers use it at once.
Animator::Value* Animator::writable(int index) {
  return index < 0 ? nullptr : &values_[static_cast<size_t>(index)];
}

// Catches a controller that was changed without setController(). It must run before any index is
// looked up for writing, since a reset replaces the arrays.
void Animator::syncController() {
  if (ctrl() != boundController_) resetToController();
}

void Animator::setFloat(std::string_view n, float value) {
  syncController();
  if (Value* v = writable(parameterIndex(n, AnimatorParameterType::Float))) {
    v->f = value;
    // Setting directly drops the damping velocity, so a later damped call does not start with
    // leftover motion.
    v->velocity = 0;
  }
}
void Animator::setFloat(int id, float value) {
  syncController();
  if (Value* v = writable(parameterById(id, AnimatorParameterType::Float))) {
    v->f = value;
    v->velocity = 0;
  }
}
// Moves the value part of the way to the target on each call. The velocity is kept with the
// parameter between calls, so repeat the call every frame with that frame's dt.
void Animator::setFloat(std::string_view n, float value, float dampTime, float dt) {
  syncController();
  if (Value* v = writable(parameterIndex(n, AnimatorParameterType::Float))) {
    v->f = math::smoothDamp(v->f, value, v->velocity, dampTime, math::kInfinity, dt);
  }
}
void Animator::setFloat(int id, float value, float dampTime, float dt) {
  syncController();
  if (Value* v = writable(parameterById(id, AnimatorParameterType::Float))) {
    v->f = math::smoothDamp(v->f, value, v->velocity, dampTime, math::kInfinity, dt);
  }
}
void Animator::setInteger(std::string_view n, int value) {
  syncController();
  if (Value* v = writable(parameterIndex(n, AnimatorParameterType::Int))) {
    v->i = value;
  }
}
void Animator::setInteger(int id, int value) {
  syncController();
  if (Value* v = writable(parameterById(id, AnimatorParameterType::Int))) {
    v->i = value;
  }
}
void Animator::setBool(std::string_view n, bool value) {
  syncController();
  if (Value* v = writable(parameterIndex(n, AnimatorParameterType::Bool))) {
    v->b = value;
  }
}
void Animator::setBool(int id, bool value) {
  syncController();
  if (Value* v = writable(parameterById(id, AnimatorParameterType::Bool))) {
    v->b = value;
  }
}
// A trigger uses the same flag as a bool, but stays set only until a transition that has it as a
// condition starts, or until resetTrigger().
void Animator::setTrigger(std::string_view n) {
  syncController();
  if (Value* v = writable(parameterIndex(n, AnimatorParameterType::Trigger))) {
    v->b = true;
  }
}
void Animator::setTrigger(int id) {
  syncController();
  if (Value* v = writable(parameterById(id, AnimatorParameterType::Trigger))) {
    v->b = true;
  }
}
void Animator::resetTrigger(std::string_view n) {
  syncController();
  if (Value* v = writable(parameterIndex(n, AnimatorParameterType::Trigger))) {
    v->b = false;
  }
}
void Animator::resetTrigger(int id) {
  syncController();
  if (Value* v = writable(parameterById(id, AnimatorParameterType::Trigger))) {
    v->b = false;
  }
}

// The getters return 0 or false for an unknown name, id or wrong type, so a caller cannot tell
// that from a real zero.
float Animator::getFloat(std::string_view n) const {
  int i = parameterIndex(n, AnimatorParameterType::Float);
  return i < 0 ? 0.0f : values_[static_cast<size_t>(i)].f;
}
float Animator::getFloat(int id) const {
  int i = parameterById(id, AnimatorParameterType::Float);
  return i < 0 ? 0.0f : values_[static_cast<size_t>(i)].f;
}
int Animator::getInteger(std::string_view n) const {
  int i = parameterIndex(n, AnimatorParameterType::Int);
  return i < 0 ? 0 : values_[static_cast<size_t>(i)].i;
}
int Animator::getInteger(int id) const {
  int i = parameterById(id, AnimatorParameterType::Int);
  return i < 0 ? 0 : values_[static_cast<size_t>(i)].i;
}
bool Animator::getBool(std::string_view n) const {
  int i = parameterIndex(n, AnimatorParameterType::Bool);
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}
bool Animator::getBool(int id) const {
  int i = parameterById(id, AnimatorParameterType::Bool);
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}

// Switches at once and drops any running fade; the middle argument is ignored. An unknown name
// only logs a warning and leaves playback as it was.
void Animator::play(std::string_view stateName, int, float normalizedTime) {
  syncController();
  const AnimatorController* c = ctrl();
  int s = c ? c->findState(std::string(stateName)) : -1;
  if (s < 0) {
    Log::warning("Animator on '" + gameObject()->path() + "': no state '" + std::string(stateName) +
                 "' to play");
    return;
  }
  const AnimationClip* clip = c->states[static_cast<size_t>(s)].clip.get();
  current_ = s;
  next_ = -1;
  // Normalised time is a fraction of the clip: 0.25 of a 2 s clip starts at 0.5 s. A state without
  // a clip counts as 1 s long.
  time_ = (clip ? clip->length : 1.0f) * normalizedTime;
  holdFirstSample_ = true;
}

// Goes through startTransition() like a controller transition, so a duration of 0 or less switches
// at once. During a running fade the new state replaces the fade's target, and the current state
// stays the source.
void Animator::crossFade(std::string_view stateName, float duration) {
  syncController();
  const AnimatorController* c = ctrl();
  int s = c ? c->findState(std::string(stateName)) : -1;
  if (s < 0) {
    Log::warning("Animator on '" + gameObject()->path() + "': no state '" + std::string(stateName) +
                 "' to cross-fade to");
    return;
  }
  AnimatorTransition t;
  t.to = s;
  t.duration = duration;
  startTransition(t);
}

bool Animator::hasState(std::string_view stateName) const {
  return ctrl() && ctrl()->findState(std::string(stateName)) >= 0;
}

const std::string& Animator::currentStateName() const {
  const AnimatorController* c = ctrl();
  if (!c || c != boundController_ || current_ < 0) return kNoState;
  return c->states[static_cast<size_t>(current_)].name;
}

const std::string& Animator::nextStateName() const {
  const AnimatorController* c = ctrl();
  if (!c || c != boundController_ || next_ < 0) return kNoState;
  return c->states[static_cast<size_t>(next_)].name;
}

// During a fade this is still true for the source state; the target becomes current only when the
// fade ends.
bool Animator::isInState(std::string_view stateName) const {
  return currentStateName() == stateName;
}

// Not wrapped for looping clips: 5 s into a 2 s clip gives 2.5, so the whole part counts finished
// loops.
float Animator::normalizedTime() const {
  const AnimatorController* c = ctrl();
  if (!c || c != boundController_ || current_ < 0) return 0.0f;
  const AnimationClip* clip = c->states[static_cast<size_t>(current_)].clip.get();
  return time_ / (clip ? clip->length : 1.0f);
}

// Resolves a state's clip paths to objects on first use and keeps the result. The bindings point
// straight at the clip's curves and tracks, so those lists must not change while bound.
const std::vector<Animator::Binding>& Animator::bindingsFor(int state) {
  auto& list = bindings_[static_cast<size_t>(state)];
  if (bound_[static_cast<size_t>(state)]) return list;
  // Marked before the lookup, so a missing path is reported once per state and is not searched for
  // again until a reset.
  bound_[static_cast<size_t>(state)] = 1;
  const AnimatorState& st = ctrl()->states[static_cast<size_t>(state)];
  if (!st.clip) return list;
  auto findTarget = [&](const std::string& path) -> GameObject* {
    GameObject* o = path.empty() ? gameObject() : gameObject()->find(path);
    if (!o)
      Log::warning("Animator on '" + gameObject()->path() + "': clip '" + st.clip->name +
                   "' animates '" + path + "', which is not below it");
    return o;
  };
  for (const ClipCurve& cc : st.clip->curves) {
    if (GameObject* o = findTarget(cc.path)) list.push_back({targetIndex(o), cc.channel, &cc});
  }
  for (const ClipTrack& tr : st.clip->tracks) {
    if (GameObject* o = findTarget(tr.path))
      list.push_back({targetIndex(o), ClipChannel::PositionX, nullptr, &tr});
  }
  return list;
}

// Gives each object one shared entry across all states, which is what lets a fade blend two
// states' values for it. The object's pose at this first request becomes its rest pose; evaluate()
// has already undone the IK by then, so solved arm rotations do not get into it.
int Animator::targetIndex(GameObject* o) {
  for (size_t k = 0; k < targets_.size(); ++k)
    if (targets_[k].object.get() == o) return static_cast<int>(k);
  Target t;
  t.object = o;
  const Transform& tr = o->transform();
  t.restPosition = tr.localPosition();
  t.restEuler = tr.localEulerAngles();
  t.restScale = tr.localScale();
  t.restRotation = tr.localRotation();
  // An entry can be made in the middle of evaluate(), after the loop that resets the others, so
  // both sides must start at rest here.
  t.ra = t.rb = t.restRotation;
  for (int k = 0; k < 3; ++k) {
    t.a[k] = t.b[k] = t.restPosition[k];
    t.a[3 + k] = t.b[3 + k] = t.restEuler[k];
    t.a[6 + k] = t.b[6 + k] = t.restScale[k];
  }
  targets_.push_back(t);
  return static_cast<int>(targets_.size()) - 1;
}

// All conditions must hold, so a transition without any passes. Each condition's parameter must be
// a valid index into the controller's list.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[static_cast<size_t>(c.parameter)];
    const AnimatorParameterType type = ctrl()->parameters[static_cast<size_t>(c.parameter)].type;
    const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = x > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = x < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // The float threshold is rounded to the nearest integer before comparing, so 2.6 matches
        // 3.
        ok = v.i == static_cast<int>(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::startTransition(const AnimatorTransition& t) {
  // The triggers that fired the transition are used up.
  for (const AnimatorCondition& c : t.conditions) {
    if (ctrl()->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(c.parameter)].b = false;
  }
  // With no duration, or no state to fade from, the target becomes current at time 0 and
  // evaluate() samples it in the same call.
  if (t.duration <= 0.0f || current_ < 0) {
    current_ = t.to;
    time_ = 0.0f;
    next_ = -1;
    return;
  }
  next_ = t.to;
  nextTime_ = 0.0f;
  fade_ = 0.0f;
  fadeDuration_ = t.duration;
}

// The state's own speed times an optional float parameter: speed 2 with a parameter of 0.5 plays
// at 1. A negative product runs the state's time backwards.
float Animator::stateSpeed(int state) const {
  const AnimatorState& s = ctrl()->states[static_cast<size_t>(state)];
  float k = s.speed;
  if (s.speedParameter >= 0) k *= values_[static_cast<size_t>(s.speedParameter)].f;
  return k;
}

// State times grow without limit; only here are they wrapped, or clamped to the clip. A 1.2 s clip
// that does not loop, asked for 5 s, gives 1.2 and so holds its last pose.
float Animator::sampleTime(int state, float seconds) const {
  const AnimationClip* clip = ctrl()->states[static_cast<size_t>(state)].clip.get();
  if (!clip) return 0.0f;
  return clip->loop ? math::repeat(seconds, clip->length) : std::clamp(seconds, 0.0f, clip->length);
}

// Writes a state's values into side a (current) or side b (fade target) of the targets. The nine
// channels are position 0-2, Euler angles 3-5 and scale 6-8; quaternions are kept apart. The group
// bits collect from both states, so something moved by only one of them is still blended.
void Animator::sample(int state, float seconds, bool intoB) {
  const float t = sampleTime(state, seconds);
  // bindingsFor() may add targets and so move the array. It runs once, before the loop takes any
  // reference into it.
  for (const Binding& b : bindingsFor(state)) {
    Target& tg = targets_[static_cast<size_t>(b.target)];
    float* channels = intoB ? tg.b : tg.a;
    if (!b.track) {
      channels[channelIndex(b.channel)] = b.curve->evaluate(t);
      tg.groups |= channelGroup(b.channel);
      continue;
    }
    const Vec4 v = b.track->sample(t);
    switch (b.track->property) {
      case TrackProperty::Translation:
        for (int k = 0; k < 3; ++k) channels[k] = v[k];
        tg.groups |= 1;
        break;
      case TrackProperty::Scale:
        for (int k = 0; k < 3; ++k) channels[6 + k] = v[k];
        tg.groups |= 4;
        break;
      case TrackProperty::Rotation:
        (intoB ? tg.rb : tg.ra) = Quat(v.w, v.x, v.y, v.z);
        tg.groups |= 8;
        break;
    }
  }
}

// Puts back the six arm rotations saved before the last solve. Bones that no clip writes would
// otherwise begin the next solve from an already bent pose. The flag makes a second call in the
// same frame do nothing.
void Animator::restoreIkBones() {
  if (!ikApplied_) return;
  ikApplied_ = false;
  const Handle<GameObject>* bones[6] = {&leftUpperArm,  &leftLowerArm,  &leftHand,
                                        &rightUpperArm, &rightLowerArm, &rightHand};
  for (int i = 0; i < 6; ++i)
    if (GameObject* o = bones[i]->get())
      o->transform().setLocalRotation(ikSaved_[static_cast<size_t>(i)]);
}

void Animator::evaluate(float dt) {
  syncController();
  restoreIkBones();
  if (!ctrl() || current_ < 0) return;
  // Negative frame times count as 0, but a negative speed still plays backwards.
  const float step = holdFirstSample_ ? 0.0f : std::max(dt, 0.0f) * speed;
  holdFirstSample_ = false;

  time_ += step * stateSpeed(current_);
  if (next_ >= 0) {
    nextTime_ += step * stateSpeed(next_);
    // The fade runs on the animator's speed alone, not the states' speeds. With a duration of 0.25
    // s and steps of 0.1 s it ends on the third step.
    fade_ += step;
    if (fade_ >= fadeDuration_) {
      current_ = next_;
      // The new state takes over the time it gathered during the fade, so its motion goes on
      // without a jump.
      time_ = nextTime_;
      next_ = -1;
    }
  }
  // Transitions are considered only when no fade is running, including in the very step that ended
  // one.
  if (next_ < 0) {
    // "Any state" transitions first, then the current state's, in their listed order.
    const AnimationClip* clip = ctrl()->states[static_cast<size_t>(current_)].clip.get();
    // Compared with exitTime unwrapped: an exit time of 0.9 on a 2 s clip is met from 1.8 s on,
    // and in later loops too.
    const float nt = time_ / (clip ? clip->length : 1.0f);
    bool fired = false;
    for (int pass = 0; pass < 2 && !fired; ++pass) {
      for (const AnimatorTransition& t : ctrl()->transitions) {
        if (pass == 0 ? t.from != -1 : t.from != current_) continue;
        // Without this, a condition that stays true would restart the current state again and
        // again.
        if (pass == 0 && t.to == current_ && !t.canTransitionToSelf) continue;
        if (t.hasExitTime && nt < t.exitTime) continue;
        if (!conditionsHold(t)) continue;
        startTransition(t);
        // Ends both passes, so at most one transition starts per call.
        fired = true;
        break;
      }
    }
  }

  // Both sides start from rest every frame. A channel that only one of the two states animates
  // therefore fades to or from the rest pose rather than last frame's result.
  for (Target& tg : targets_) {
    tg.groups = 0;
    tg.ra = tg.rb = tg.restRotation;
    for (int k = 0; k < 3; ++k) {
      tg.a[k] = tg.b[k] = tg.restPosition[k];
      tg.a[3 + k] = tg.b[3 + k] = tg.restEuler[k];
      tg.a[6 + k] = tg.b[6 + k] = tg.restScale[k];
    }
  }
  sample(current_, time_, false);
  float w = 0.0f;
  if (next_ >= 0) {
    sample(next_, nextTime_, true);
    // A fade 0.1 s into 0.4 s gives 0.25. With no fade w stays 0, so only side a counts.
    w = fadeDuration_ > 0.0f ? std::clamp(fade_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
  }
  for (Target& tg : targets_) {
    GameObject* o = tg.object.get();
    // Skips destroyed objects and those neither sampled state animates; the latter keep whatever
    // pose they have.
    if (!o || tg.groups == 0) continue;
    Transform& tr = o->transform();
    if (tg.groups & 1) {
      tr.setLocalPosition(
          glm::mix(Vec3(tg.a[0], tg.a[1], tg.a[2]), Vec3(tg.b[0], tg.b[1], tg.b[2]), w));
    }
    if (tg.groups & 8) {
      // Quaternion tracks (model clips) win over Euler curves on the same object.
      tr.setLocalRotation(w > 0.0f ? math::slerp(tg.ra, tg.rb, w) : tg.ra);
    } else if (tg.groups & 2) {
      // Both sides are turned into quaternions before blending, so a fade turns in one sweep
      // instead of mixing the three angles separately.
      Quat qa = math::fromEuler({tg.a[3], tg.a[4], tg.a[5]});
      Quat qb = math::fromEuler({tg.b[3], tg.b[4], tg.b[5]});
      tr.setLocalRotation(w > 0.0f ? math::slerp(qa, qb, w) : qa);
    }
    if (tg.groups & 4) {
      tr.setLocalScale(
          glm::mix(Vec3(tg.a[6], tg.a[7], tg.a[8]), Vec3(tg.b[6], tg.b[7], tg.b[8]), w));
    }
  }
}

void Animator::setIKPosition(AvatarIKGoal g, Vec3 p) {
  goals_[static_cast<size_t>(g)].position = p;
}
void Animator::setIKPositionWeight(AvatarIKGoal g, float w) {
  // Weights are held to 0..1, where 0 means no pull. They last until the next solveIk(), so set
  // them again each frame, after evaluate() and before late update.
  goals_[static_cast<size_t>(g)].positionWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::setIKRotation(AvatarIKGoal g, Quat q) {
  goals_[static_cast<size_t>(g)].rotation = q;
}
void Animator::setIKRotationWeight(AvatarIKGoal g, float w) {
  goals_[static_cast<size_t>(g)].rotationWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::setIKHintPosition(AvatarIKHint h, Vec3 p) {
  hints_[static_cast<size_t>(h)].position = p;
}
void Animator::setIKHintPositionWeight(AvatarIKHint h, float w) {
  hints_[static_cast<size_t>(h)].weight = std::clamp(w, 0.0f, 1.0f);
}
Vec3 Animator::getIKPosition(AvatarIKGoal g) const {
  return goals_[static_cast<size_t>(g)].position;
}
float Animator::getIKPositionWeight(AvatarIKGoal g) const {
  return goals_[static_cast<size_t>(g)].positionWeight;
}

// Knows only the six arm bones; any other bone, or one whose handle is empty, gives null.
Transform* Animator::getBoneTransform(HumanBodyBones bone) const {
  const Handle<GameObject>* h = nullptr;
  switch (bone) {
    case HumanBodyBones::LeftUpperArm:
      h = &leftUpperArm;
      break;
    case HumanBodyBones::RightUpperArm:
      h = &rightUpperArm;
      break;
    case HumanBodyBones::LeftLowerArm:
      h = &leftLowerArm;
      break;
    case HumanBodyBones::RightLowerArm:
      h = &rightLowerArm;
      break;
    case HumanBodyBones::LeftHand:
      h = &leftHand;
      break;
    case HumanBodyBones::RightHand:
      h = &rightHand;
      break;
  }
  GameObject* o = h ? h->get() : nullptr;
  return o ? &o->transform() : nullptr;
}

void Animator::lateUpdate() {
  solveIk();
}

void Animator::solveIk() {
  // Without the module nothing restored the bones this frame: start from the pose before the
  // last solve, so that partial weights do not pile up frame after frame.
  restoreIkBones();
  struct Arm {
    AvatarIKGoal goal;
    AvatarIKHint hint;
    GameObject *upper, *lower, *hand;
  };
  const Arm arms[2] = {
      {AvatarIKGoal::LeftHand, AvatarIKHint::LeftElbow, leftUpperArm.get(), leftLowerArm.get(),
       leftHand.get()},
      {AvatarIKGoal::RightHand, AvatarIKHint::RightElbow, rightUpperArm.get(), rightLowerArm.get(),
       rightHand.get()},
  };
  // Checks whether an arm will really be solved, which needs a weight above 0 and all three bones.
  // Otherwise nothing is saved or marked for restoring.
  bool any = false;
  for (const Arm& a : arms) {
    const Goal& g = goals_[static_cast<size_t>(a.goal)];
    any = any ||
          ((g.positionWeight > 0.0f || g.rotationWeight > 0.0f) && a.upper && a.lower && a.hand);
  }
  if (ikPass && any) {
    const Handle<GameObject>* bones[6] = {&leftUpperArm,  &leftLowerArm,  &leftHand,
                                          &rightUpperArm, &rightLowerArm, &rightHand};
    // All six rotations are saved before the first solve changes any. The order must match the
    // list in restoreIkBones(). An empty slot stores identity as a filler.
    for (int i = 0; i < 6; ++i) {
      GameObject* o = bones[i]->get();
      ikSaved_[static_cast<size_t>(i)] = o ? o->transform().localRotation() : Quat(1, 0, 0, 0);
    }
    ikApplied_ = true;
    for (const Arm& a : arms) {
      const Goal& g = goals_[static_cast<size_t>(a.goal)];
      // The arms are independent: one with a missing bone or no weight is skipped while the other
      // is still solved.
      if (!a.upper || !a.lower || !a.hand) continue;
      if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
      const Hint& h = hints_[static_cast<size_t>(a.hint)];
      TwoBoneIkGoal goal;
      goal.target = g.position;
      goal.positionWeight = g.positionWeight;
      goal.rotation = g.rotation;
      goal.rotationWeight = g.rotationWeight;
      goal.hint = h.position;
      goal.hintWeight = h.weight;
      TwoBoneIk::solve(a.upper->transform(), a.lower->transform(), a.hand->transform(), goal);
    }
  }
  // Goals hold for one frame: the IK callbacks set them again each frame.
  for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0.0f;
  // Only the weights are cleared, while positions and rotations stay. This happens even with
  // ikPass off, so old weights do not take effect when it is turned on later.
  for (Hint& h : hints_) h.weight = 0.0f;
}

}  // namespace eng

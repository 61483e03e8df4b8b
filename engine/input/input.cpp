/*
 * Keeps the input state of the current frame in one static object and answers queries from it.
 * beginFrame() takes one sample from the backend, merges device keys with on-screen ones, derives
 * the down and up edges by comparing with the previous frame, then advances the axes and touches.
 * The query functions only read that result, apart from noting which warnings were already given.
 * On-screen keys and buttons are stored by setVirtualKey() and join at the next beginFrame(),
 * while getAxis() reads virtual axis values directly.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/core/log.h"

namespace eng {
namespace {

using KeyBits = std::bitset<kKeyCodeCount>;

// A virtual button that is not a key ("Sprint"): the same latch and edge rules as keys.
struct NamedButton {
  std::string name;
  bool held = false;   // set by the on-screen control now
  bool latch = false;  // pressed at some moment since the last frame
  bool now = false;    // state of this frame
  bool prev = false;   // state of the previous frame
};

struct VirtualAxis {
  std::string name;
  float value = 0;
  bool set = false;
};

// Ramped value per entry of the input table.
struct AxisRuntime {
  float value = 0;
  float raw = 0;
};

struct InputState {
  InputBackend* backend = nullptr;
  InputSample sample;
  // These include on-screen keys. prevHeld is kept because a button combines several keys and
  // needs the whole previous state to find its edge.
  KeyBits held, prevHeld, down, up;
  KeyBits deviceHeld, deviceDown, deviceUp;  // the devices alone, without on-screen keys
  KeyBits virtualHeld, virtualLatch;
  std::vector<AxisDefinition> table = defaultAxisTable();
  // Runs parallel to `table`: axes[i] belongs to table[i]. It is sized from `table`, which must
  // therefore be declared first.
  std::vector<AxisRuntime> axes = std::vector<AxisRuntime>(table.size());
  std::vector<NamedButton> buttons;
  std::vector<VirtualAxis> virtualAxes;
  std::array<Touch, kMaxPointers> touches{};
  int touchCount = 0;
  std::unordered_set<std::string> reported;
};

InputState& state() {
  static InputState s;
  return s;
}

// Every unknown name is reported once, so a per-frame query does not flood the log.
void reportOnce(std::string message) {
  auto& reported = state().reported;
  if (reported.count(message)) return;
  Log::warning(message);
  reported.insert(std::move(message));
}

bool resolveKey(std::string_view name, KeyCode& code) {
  if (keyCodeFromName(name, code)) return true;
  reportOnce("Input: unknown key name '" + std::string(name) + "'.");
  return false;
}

NamedButton* findButton(std::string_view name) {
  for (auto& b : state().buttons) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

VirtualAxis* findVirtualAxis(std::string_view name) {
  for (auto& a : state().virtualAxes) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

const AxisOverride* findOverride(std::string_view name) {
  for (const auto& o : state().sample.axisOverrides) {
    if (o.axis == name) return &o;
  }
  return nullptr;
}

float moveTowards(float current, float target, float maxDelta) {
  // Lands exactly on the target when one step would reach or pass it: from 0.9 towards 1 with a
  // step of 0.3 gives 1, not 1.2.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// None reads as not held, so a table entry can leave a key slot at None and an out-of-range mouse
// button simply gives false.
bool held(const KeyBits& bits, KeyCode code) {
  return code != KeyCode::None && bits.test(keyIndex(code));
}

void updateAxis(const AxisDefinition& def, AxisRuntime& rt, const InputSample& sample,
                const KeyBits& keys, float dt) {
  float sign = def.invert ? -1.0f : 1.0f;
  switch (def.source) {
    case AxisSource::Keys: {
      float target = 0;
      // Opposite keys cancel: with both held the target is 0 and the value falls back at
      // `gravity`, as if neither were pressed.
      if (held(keys, def.positiveKey) || held(keys, def.altPositiveKey)) target += 1;
      if (held(keys, def.negativeKey) || held(keys, def.altNegativeKey)) target -= 1;
      target *= sign;
      rt.raw = target;
      if (target != 0) {
        // With snap, reversing direction starts from 0: at 0.6 with target -1 the product is
        // negative, so the ramp does not first have to work off the 0.6.
        if (def.snap && rt.value * target < 0) rt.value = 0;
        rt.value = moveTowards(rt.value, target, def.sensitivity * dt);
      } else {
        rt.value = moveTowards(rt.value, 0, def.gravity * dt);
      }
      // While a key is held a small value is kept, because zeroing it would restart the ramp every
      // frame. With dead 0.1 and a step of 0.06 the value goes 0.06, then 0.12; readValue() hides
      // the first.
      if (std::fabs(rt.value) < def.dead) {
        // Below the dead zone the axis reads 0, and a falling value settles there.
        if (target == 0) rt.value = 0;
      }
      return;
    }
    case AxisSource::MouseX:
      rt.raw = rt.value = sample.mouseDelta.x * def.sensitivity * sign;
      return;
    case AxisSource::MouseY:
      rt.raw = rt.value = sample.mouseDelta.y * def.sensitivity * sign;
      return;
    case AxisSource::ScrollWheel:
      rt.raw = rt.value = sample.scrollDelta * def.sensitivity * sign;
      return;
    case AxisSource::Gamepad: {
      float v = sample.gamepad[static_cast<std::size_t>(def.gamepadAxis)];
      // Joins two inputs into one signed axis, so 0.8 against 0.3 gives 0.5. Two sticks pushed
      // opposite ways could reach 2, hence the clamp.
      if (def.hasNegativeGamepadAxis)
        v -= sample.gamepad[static_cast<std::size_t>(def.negativeGamepadAxis)];
      v = std::clamp(v, -1.0f, 1.0f);
      float magnitude = std::fabs(v);
      // Rescale past the dead zone so the output starts at 0 instead of jumping to `dead`.
      magnitude = magnitude <= def.dead ? 0 : (magnitude - def.dead) / (1 - def.dead);
      // copysign restores the direction lost by fabs: with dead 0.2, v = -0.6 rescales to 0.4 /
      // 0.8 = 0.5 and comes out as -0.5 before sensitivity and inversion.
      rt.raw = rt.value = std::copysign(magnitude, v) * def.sensitivity * sign;
      if (magnitude == 0) rt.raw = rt.value = 0;
      return;
    }
  }
}

float readValue(const AxisDefinition& def, const AxisRuntime& rt) {
  return std::fabs(rt.value) < def.dead ? 0.0f : rt.value;
}

void updateTouches(InputState& s) {
  // Touches that ended last frame are gone now.
  int kept = 0;
  for (int i = 0; i < s.touchCount; ++i) {
    TouchPhase p = s.touches[i].phase;
    if (p != TouchPhase::Ended && p != TouchPhase::Canceled) s.touches[kept++] = s.touches[i];
  }
  s.touchCount = kept;
  std::array<bool, kMaxPointers> seen{};
  const InputSample& sample = s.sample;
  for (int pi = 0; pi < sample.pointerCount && pi < kMaxPointers; ++pi) {
    const PointerSample& p = sample.pointers[pi];
    // A tap that began and ended between samples counts as touching now, so it gets Began this
    // frame and Ended in the next, unless the finger is down again.
    bool touching = p.down || p.pressedSinceLast;
    int found = -1;
    for (int i = 0; i < s.touchCount; ++i) {
      if (s.touches[i].fingerId == p.id) found = i;
    }
    if (found < 0) {
      if (!touching || p.canceled || s.touchCount >= kMaxPointers) continue;
      Touch& t = s.touches[s.touchCount];
      // Marked under the old count, which is the new slot's index; unmarked, the loop at the end
      // would turn Began into Ended at once.
      seen[s.touchCount] = true;
      ++s.touchCount;
      t.fingerId = p.id;
      t.position = p.position;
      t.deltaPosition = {0, 0};
      t.phase = TouchPhase::Began;
      continue;
    }
    Touch& t = s.touches[found];
    seen[found] = true;
    t.deltaPosition = p.position - t.position;
    t.position = p.position;
    if (p.canceled) {
      t.phase = TouchPhase::Canceled;
    } else if (!touching) {
      t.phase = TouchPhase::Ended;
    } else {
      t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved
                                                                   : TouchPhase::Stationary;
    }
  }
  // A finger the backend no longer lists has been lifted.
  for (int i = 0; i < s.touchCount; ++i) {
    if (seen[i]) continue;
    s.touches[i].deltaPosition = {0, 0};
    s.touches[i].phase = TouchPhase::Ended;
  }
}

// Combines the positive keys of every Keys entry with this name; negative keys do not count as the
// button. `known` is only raised, never cleared, so buttonStates() can pass the same flag twice.
bool buttonKeys(const KeyBits& bits, std::string_view name, bool& known) {
  bool any = false;
  for (const auto& def : state().table) {
    if (def.name != name || def.source != AxisSource::Keys) continue;
    known = true;
    any = any || held(bits, def.positiveKey) || held(bits, def.altPositiveKey);
  }
  return any;
}

// Button state of this frame (`now`) and the previous one (`before`); false when unknown.
bool buttonStates(std::string_view name, bool& now, bool& before) {
  const InputState& s = state();
  bool known = false;
  // All sources are merged for each frame before the frames are compared. Pressing the on-screen
  // button while its key is already held is therefore no new press, and letting go of one of the
  // two is no release.
  now = buttonKeys(s.held, name, known);
  before = buttonKeys(s.prevHeld, name, known);
  if (const NamedButton* b = findButton(name)) {
    known = true;
    now = now || b->now;
    before = before || b->prev;
  }
  if (!known) reportOnce("Input: button '" + std::string(name) + "' is not set up.");
  return known;
}

}  // namespace

bool Input::getKey(KeyCode key) {
  return held(state().held, key);
}
bool Input::getKeyDown(KeyCode key) {
  return held(state().down, key);
}
bool Input::getKeyUp(KeyCode key) {
  return held(state().up, key);
}

bool Input::getKey(std::string_view keyName) {
  KeyCode code;
  // `code` has no value until resolveKey() succeeds; the && keeps it from being read on an unknown
  // name.
  return resolveKey(keyName, code) && getKey(code);
}
bool Input::getKeyDown(std::string_view keyName) {
  KeyCode code;
  return resolveKey(keyName, code) && getKeyDown(code);
}
bool Input::getKeyUp(std::string_view keyName) {
  KeyCode code;
  return resolveKey(keyName, code) && getKeyUp(code);
}

bool Input::getDeviceKey(KeyCode key) {
  return held(state().deviceHeld, key);
}
bool Input::getDeviceKeyDown(KeyCode key) {
  return held(state().deviceDown, key);
}
bool Input::getDeviceKeyUp(KeyCode key) {
  return held(state().deviceUp, key);
}
bool Input::getDeviceKey(std::string_view keyName) {
  KeyCode code;
  return resolveKey(keyName, code) && getDeviceKey(code);
}
bool Input::getDeviceKeyDown(std::string_view keyName) {
  KeyCode code;
  return resolveKey(keyName, code) && getDeviceKeyDown(code);
}
bool Input::getDeviceKeyUp(std::string_view keyName) {
  KeyCode code;
  return resolveKey(keyName, code) && getDeviceKeyUp(code);
}

bool Input::anyKey() {
  const InputState& s = state();
  if (s.held.any()) return true;
  return std::any_of(s.buttons.begin(), s.buttons.end(),
                     [](const NamedButton& b) { return b.now; });
}

bool Input::anyKeyDown() {
  const InputState& s = state();
  if (s.down.any()) return true;
  return std::any_of(s.buttons.begin(), s.buttons.end(),
                     [](const NamedButton& b) { return b.now && !b.prev; });
}

float Input::getAxis(std::string_view axisName) {
  const InputState& s = state();
  // An override replaces everything, even for a name the table lacks, which then gives no warning.
  if (const AxisOverride* o = findOverride(axisName)) return o->value;
  bool known = false;
  float best = 0;
  for (std::size_t i = 0; i < s.table.size(); ++i) {
    if (s.table[i].name != axisName) continue;
    known = true;
    float v = readValue(s.table[i], s.axes[i]);
    // Strictly greater, so on equal size the earlier entry wins: 0.5 then -0.5 gives 0.5.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  if (const VirtualAxis* va = findVirtualAxis(axisName)) {
    known = true;
    if (va->set && std::fabs(va->value) > std::fabs(best)) best = va->value;
  }
  if (!known) reportOnce("Input: axis '" + std::string(axisName) + "' is not set up.");
  return best;
}

float Input::getAxisRaw(std::string_view axisName) {
  const InputState& s = state();
  if (const AxisOverride* o = findOverride(axisName)) return o->value;
  bool known = false;
  float best = 0;
  for (std::size_t i = 0; i < s.table.size(); ++i) {
    if (s.table[i].name != axisName) continue;
    known = true;
    if (std::fabs(s.axes[i].raw) > std::fabs(best)) best = s.axes[i].raw;
  }
  if (const VirtualAxis* va = findVirtualAxis(axisName)) {
    known = true;
    if (va->set && std::fabs(va->value) > std::fabs(best)) best = va->value;
  }
  if (!known) reportOnce("Input: axis '" + std::string(axisName) + "' is not set up.");
  return best;
}

bool Input::getButton(std::string_view buttonName) {
  bool now = false, before = false;
  return buttonStates(buttonName, now, before) && now;
}
bool Input::getButtonDown(std::string_view buttonName) {
  bool now = false, before = false;
  return buttonStates(buttonName, now, before) && now && !before;
}
bool Input::getButtonUp(std::string_view buttonName) {
  bool now = false, before = false;
  return buttonStates(buttonName, now, before) && !now && before;
}

bool Input::getMouseButton(int button) {
  return getKey(mouseButtonKey(button));
}
bool Input::getMouseButtonDown(int button) {
  return getKeyDown(mouseButtonKey(button));
}
bool Input::getMouseButtonUp(int button) {
  return getKeyUp(mouseButtonKey(button));
}
Vec2 Input::mousePosition() {
  return state().sample.mousePosition;
}
Vec2 Input::mouseScrollDelta() {
  return {0, state().sample.scrollDelta};
}

int Input::touchCount() {
  return state().touchCount;
}

Touch Input::getTouch(int index) {
  const InputState& s = state();
  if (index < 0 || index >= s.touchCount) {
    reportOnce("Input: touch index " + std::to_string(index) + " is out of range.");
    return Touch{};
  }
  return s.touches[index];
}

std::span<const Touch> Input::touches() {
  const InputState& s = state();
  // Views the live array, which the next beginFrame() rewrites; copy a touch to keep it longer.
  return {s.touches.data(), static_cast<std::size_t>(s.touchCount)};
}

Vec3 Input::acceleration() {
  return state().sample.acceleration;
}
Vec2 Input::screenSize() {
  return state().sample.screenSize;
}

void Input::setBackend(InputBackend* backend) {
  state().backend = backend;
}
InputBackend* Input::backend() {
  return state().backend;
}

void Input::beginFrame(double gameTime, float unscaledDeltaTime) {
  InputState& s = state();
  // A negative step would make the ramps run away from their target, so it counts as 0.
  float dt = std::max(0.0f, unscaledDeltaTime);
  if (s.backend) {
    s.backend->sample(gameTime, dt, s.sample);
  } else {
    // An empty sample releases what was held: device keys get their up edge and touches end in
    // this frame.
    s.sample = InputSample{};
  }
  // keysPressed adds taps that were over before sampling: the bit is set for this frame and,
  // without a new press, gone in the next, giving one down and one up.
  KeyBits device = s.sample.keysHeld | s.sample.keysPressed;
  s.deviceDown = device & ~s.deviceHeld;
  s.deviceUp = s.deviceHeld & ~device;
  s.deviceHeld = device;
  KeyBits now = device | s.virtualHeld | s.virtualLatch;
  // Spent once merged; left set, the key would stay held.
  s.virtualLatch.reset();
  s.prevHeld = s.held;
  // s.held is still the previous frame here, so the edges come before its update.
  s.down = now & ~s.held;
  s.up = s.held & ~now;
  s.held = now;
  for (auto& b : s.buttons) {
    b.prev = b.now;
    b.now = b.held || b.latch;
    b.latch = false;
  }
  // Runs after s.held is final, so a key pressed in this frame already moves its axis.
  for (std::size_t i = 0; i < s.table.size(); ++i)
    updateAxis(s.table[i], s.axes[i], s.sample, s.held, dt);
  updateTouches(s);
}

void Input::setVirtualKey(std::string_view name, bool down) {
  InputState& s = state();
  KeyCode code;
  // Key names come first: a name that is also a key sets that key's bit and never makes a named
  // button.
  if (keyCodeFromName(name, code)) {
    if (code == KeyCode::None) return;
    s.virtualHeld.set(keyIndex(code), down);
    if (down) s.virtualLatch.set(keyIndex(code));
    return;
  }
  if (name.empty()) {
    reportOnce("Input: a virtual key needs a name.");
    return;
  }
  NamedButton* b = findButton(name);
  if (!b) {
    // Even a release creates the entry, so the name counts as known to getButton() from then on.
    s.buttons.push_back(NamedButton{std::string(name)});
    b = &s.buttons.back();
  }
  b->held = down;
  if (down) b->latch = true;
}

void Input::setVirtualAxis(std::string_view axisName, float value) {
  if (axisName.empty()) {
    reportOnce("Input: a virtual axis needs a name.");
    return;
  }
  // Infinity would win every magnitude comparison against a finite value in getAxis(), and NaN
  // would lose each one; the previous value stays in force.
  if (!std::isfinite(value)) {
    reportOnce("Input: virtual axis '" + std::string(axisName) +
               "' was given a value that is not a number.");
    return;
  }
  VirtualAxis* a = findVirtualAxis(axisName);
  if (!a) {
    state().virtualAxes.push_back(VirtualAxis{std::string(axisName)});
    a = &state().virtualAxes.back();
  }
  a->value = value;
  a->set = true;
}

void Input::clearVirtualAxis(std::string_view axisName) {
  if (VirtualAxis* a = findVirtualAxis(axisName)) {
    a->set = false;
    a->value = 0;
  }
}

bool Input::virtualAxis(std::string_view axisName, float& value) {
  const VirtualAxis* a = findVirtualAxis(axisName);
  if (!a || !a->set) return false;
  value = a->value;
  return true;
}

bool Input::hasVirtualButton(std::string_view name) {
  return findButton(name) != nullptr;
}

void Input::setAxisTable(std::vector<AxisDefinition> table) {
  InputState& s = state();
  s.table = std::move(table);
  s.axes.assign(s.table.size(), AxisRuntime{});
}

const std::vector<AxisDefinition>& Input::axisTable() {
  return state().table;
}

bool Input::hasAxis(std::string_view axisName) {
  const InputState& s = state();
  return std::any_of(s.table.begin(), s.table.end(),
                     [&](const AxisDefinition& d) { return d.name == axisName; }) ||
         findVirtualAxis(axisName) != nullptr;
}

void Input::reset() {
  // Replaces the whole state, so the backend pointer, named buttons and noted warnings go too, and
  // a backend must be set again.
  state() = InputState{};
}

void Input::releaseAll() {
  InputState& s = state();
  // The latches go too, or a tap still waiting would press its key in the next frame. `held` is
  // left alone so that beginFrame() can report the up edge.
  s.virtualHeld.reset();
  s.virtualLatch.reset();
  for (auto& b : s.buttons) b.held = b.latch = false;
  for (auto& a : s.virtualAxes) {
    a.set = false;
    a.value = 0;
  }
}

}  // namespace eng

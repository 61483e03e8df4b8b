/*
 * Plays input from a JSON timeline in place of real devices. Loading parses the text into events,
 * skips malformed ones with a warning, and sorts the rest by time. Each sample call then applies
 * the events that have come due to a stored device state and copies that state into the output.
 * Held keys, positions, tilt and axis overrides last until another event changes them, while press
 * latches, mouse motion and scroll are cleared once reported. Loading also rewinds playback, and a
 * failed load leaves an empty timeline.
 */
#include "engine/input/scripted_input_backend.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace eng {

// Game time accumulates frame times in floating point; an event at t = 2.0 must not slip to
// the next frame because 120 × (1/60) came out a hair below 2.
static constexpr double kTimeTolerance = 1e-6;

// Turns one JSON object into one Event. Types and presence are checked before a value is read,
// because nlohmann/json throws on a wrong type and does not define reading a missing key of a
// const object.
struct ScriptedTimelineParser {
  using Event = ScriptedInputBackend::Event;
  using Kind = ScriptedInputBackend::Kind;
  using PointerPhase = ScriptedInputBackend::PointerPhase;
  using json = nlohmann::json;

  std::string source;
  // Position of the event in the file's list, set by the caller before each parse so that warnings
  // can name it.
  std::size_t index = 0;

  void warn(const std::string& what) const {
    Log::warning("Input timeline '" + source + "': event " + std::to_string(index) + ": " + what +
                 "; skipped.");
  }

  static bool number(const json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
  }

  // Returns true with hasPosition untouched when both coordinates are absent; the caller decides
  // whether that is allowed. Giving only one of them is an error.
  bool position(const json& e, Event& ev) {
    bool hasX = e.contains("x"), hasY = e.contains("y");
    if (!hasX && !hasY) return true;
    if (!hasX || !hasY || !number(e["x"], ev.position.x) || !number(e["y"], ev.position.y)) {
      warn("\"x\" and \"y\" must both be numbers");
      return false;
    }
    ev.hasPosition = true;
    return true;
  }

  // On false the event may be partly filled and must be dropped; the reason has already been
  // logged.
  bool parse(const json& e, Event& ev) {
    if (!e.is_object()) {
      warn("not an object");
      return false;
    }
    if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()) ||
        e["t"].get<double>() < 0) {
      warn("\"t\" must be a number of seconds, 0 or more");
      return false;
    }
    ev.t = e["t"].get<double>();
    // Counts the kind keys present. An object with both "key" and "axis" gives 2 and one with only
    // "t" gives 0; both are skipped, so the branches below need not consider mixtures.
    int kinds = int(e.contains("key")) + int(e.contains("axis")) + int(e.contains("pointer")) +
                int(e.contains("tilt")) + int(e.contains("scroll"));
    if (kinds != 1) {
      warn("needs exactly one of \"key\", \"axis\", \"pointer\", \"tilt\" or \"scroll\"");
      return false;
    }
    if (e.contains("key")) {
      ev.kind = Kind::Key;
      // The name lookup also knows "None", which is no key to press, so it is refused separately.
      if (!e["key"].is_string() || !keyCodeFromName(e["key"].get<std::string>(), ev.key) ||
          ev.key == KeyCode::None) {
        warn("unknown key " + e["key"].dump());
        return false;
      }
      if (!e.contains("down") || !e["down"].is_boolean()) {
        warn("a key event needs \"down\": true or false");
        return false;
      }
      ev.down = e["down"].get<bool>();
      return true;
    }
    if (e.contains("axis")) {
      ev.kind = Kind::Axis;
      if (!e["axis"].is_string() || e["axis"].get<std::string>().empty()) {
        warn("\"axis\" must be an axis name");
        return false;
      }
      ev.axis = e["axis"].get<std::string>();
      // A missing value and a null value differ: null removes the override, while a missing one is
      // an error.
      if (!e.contains("value")) {
        warn("an axis event needs \"value\": a number, or null to clear");
        return false;
      }
      if (e["value"].is_null()) {
        ev.clear = true;
      } else if (!number(e["value"], ev.value)) {
        warn("axis \"value\" must be a number or null");
        return false;
      }
      return true;
    }
    if (e.contains("pointer")) {
      ev.kind = Kind::Pointer;
      const json& p = e["pointer"];
      // A number written as 1.0 is a float to the JSON library and is refused here. The range
      // check keeps the id a valid index into pointers_.
      if (!p.is_number_integer() || p.get<long long>() < 0 || p.get<long long>() >= kMaxPointers) {
        warn("\"pointer\" must be an integer from 0 to " + std::to_string(kMaxPointers - 1));
        return false;
      }
      ev.pointer = static_cast<int>(p.get<long long>());
      // A missing or non-string phase ends in the last branch below, just like an unknown word.
      std::string phase =
          e.contains("phase") && e["phase"].is_string() ? e["phase"].get<std::string>() : "";
      if (phase == "down") {
        ev.phase = PointerPhase::Down;
      } else if (phase == "move") {
        ev.phase = PointerPhase::Move;
      } else if (phase == "up") {
        ev.phase = PointerPhase::Up;
      } else if (phase == "cancel") {
        ev.phase = PointerPhase::Cancel;
      } else {
        warn("\"phase\" must be \"down\", \"move\", \"up\" or \"cancel\"");
        return false;
      }
      if (!position(e, ev)) return false;
      // An up or cancel may omit the position; the pointer then ends where it last was.
      if (!ev.hasPosition && (ev.phase == PointerPhase::Down || ev.phase == PointerPhase::Move)) {
        warn("a pointer \"" + phase + "\" needs \"x\" and \"y\"");
        return false;
      }
      return true;
    }
    if (e.contains("tilt")) {
      ev.kind = Kind::Tilt;
      const json& a = e["tilt"];
      if (!a.is_array() || a.size() != 3 || !number(a[0], ev.tilt.x) || !number(a[1], ev.tilt.y) ||
          !number(a[2], ev.tilt.z)) {
        warn("\"tilt\" must be an array of three numbers");
        return false;
      }
      return true;
    }
    ev.kind = Kind::Scroll;
    if (!number(e["scroll"], ev.value)) {
      warn("\"scroll\" must be a number of wheel notches");
      return false;
    }
    return true;
  }
};

bool ScriptedInputBackend::loadFile(const std::string& path) {
  events_.clear();
  restart();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Log::error("Input timeline '" + path + "' cannot be read; no scripted input will play.");
    return false;
  }
  // Read in pieces up to the limit: the file may be a device or a pipe with no size.
  std::string text;
  char chunk[65536];
  // The last read usually comes up short and fails, yet its bytes count. A file of 100000 bytes
  // gives one full chunk of 65536, then a failed read with 34464 bytes, then one with 0 that ends
  // the loop.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
    // Checked after each chunk, so an endless source is stopped at most one chunk past the limit.
    if (text.size() > kMaxFileBytes) {
      Log::error("Input timeline '" + path + "' is larger than " +
                 std::to_string(kMaxFileBytes >> 20) + " MB; no scripted input will play.");
      return false;
    }
  }
  if (file.bad()) {
    Log::error("Input timeline '" + path + "' cannot be read; no scripted input will play.");
    return false;
  }
  return loadString(text, path);
}

bool ScriptedInputBackend::loadString(std::string_view text, std::string_view sourceName) {
  using json = nlohmann::json;
  events_.clear();
  restart();
  if (text.size() > kMaxFileBytes) {
    Log::error("Input timeline '" + std::string(sourceName) + "' is larger than " +
               std::to_string(kMaxFileBytes >> 20) + " MB; no scripted input will play.");
    return false;
  }
  // With exceptions off, bad JSON comes back as a discarded value, tested below.
  json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  const std::string source(sourceName);
  if (root.is_discarded()) {
    Log::error("Input timeline '" + source + "' is not valid JSON; no scripted input will play.");
    return false;
  }
  const json* list = nullptr;
  // Two layouts are accepted: a bare array of events, or an object with an "events" array.
  if (root.is_array()) {
    list = &root;
  } else if (root.is_object() && root.contains("events") && root["events"].is_array()) {
    list = &root["events"];
  } else {
    Log::error("Input timeline '" + source +
               "' has no \"events\" list; no scripted input will play.");
    return false;
  }
  if (list->size() > kMaxEvents) {
    Log::error("Input timeline '" + source + "' has " + std::to_string(list->size()) +
               " events (at most " + std::to_string(kMaxEvents) +
               " are read); no scripted input will play.");
    return false;
  }
  ScriptedTimelineParser parser{source};
  for (std::size_t i = 0; i < list->size(); ++i) {
    parser.index = i;
    // A fresh Event for each entry, so nothing from a rejected one leaks into the next.
    Event ev;
    if (parser.parse((*list)[i], ev)) events_.push_back(std::move(ev));
  }
  // Equal times keep their file order: a press and a release at one instant stay a tap.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& a, const Event& b) { return a.t < b.t; });
  return true;
}

// Rewinds to the first event and returns every device to neutral. The loaded events and the screen
// size are kept, so the same timeline can play again.
void ScriptedInputBackend::restart() {
  next_ = 0;
  keys_.reset();
  pressed_.reset();
  overrides_.clear();
  pointers_ = {};
  mouse_ = mouseDelta_ = {0, 0};
  scroll_ = 0;
  tilt_ = {0, 0, 0};
}

void ScriptedInputBackend::apply(const Event& e) {
  switch (e.kind) {
    case Kind::Key:
      keys_.set(keyIndex(e.key), e.down);
      // Latched apart from the held state, so a key that goes down and up between two samples is
      // still reported as pressed though no longer held.
      if (e.down) pressed_.set(keyIndex(e.key));
      return;
    case Kind::Axis: {
      auto it = std::find_if(overrides_.begin(), overrides_.end(),
                             [&](const AxisOverride& o) { return o.axis == e.axis; });
      if (e.clear) {
        if (it != overrides_.end()) overrides_.erase(it);
      } else if (it != overrides_.end()) {
        // One entry per axis name: a later value replaces the earlier one instead of adding to it.
        it->value = e.value;
      } else {
        overrides_.push_back({e.axis, e.value});
      }
      return;
    }
    case Kind::Pointer: {
      Pointer& p = pointers_[static_cast<std::size_t>(e.pointer)];
      bool isMouse = e.pointer == 0;
      std::size_t mouse0 = keyIndex(KeyCode::Mouse0);
      if (e.hasPosition) {
        // Motion of the mouse counts only for moves; a press elsewhere is a jump, not a drag.
        if (isMouse && e.phase == PointerPhase::Move) mouseDelta_ += e.position - mouse_;
        // Set after the delta, which needs the old position. From (10, 10), moves to (15, 10) and
        // (18, 10) within one frame add up to a delta of (8, 0).
        if (isMouse) mouse_ = e.position;
        p.position = e.position;
      }
      switch (e.phase) {
        case PointerPhase::Down:
          p.active = true;
          p.pressedLatch = true;
          // A new press drops a cancel still waiting from an earlier touch, or the new touch would
          // be reported as canceled.
          p.canceledPending = false;
          if (isMouse) {
            keys_.set(mouse0);
            pressed_.set(mouse0);
          }
          break;
        case PointerPhase::Move:
          break;
        case PointerPhase::Up:
        case PointerPhase::Cancel:
          // An up or cancel is ignored unless the pointer is down or went down since the last
          // sample.
          if (p.active || p.pressedLatch) {
            p.releasedPending = true;
            p.canceledPending = e.phase == PointerPhase::Cancel;
          }
          p.active = false;
          // Pointer 0 doubles as the left mouse button, so its release must also lift Mouse0.
          if (isMouse) keys_.reset(mouse0);
          break;
      }
      return;
    }
    case Kind::Tilt:
      tilt_ = e.tilt;
      return;
    case Kind::Scroll:
      scroll_ += e.value;
      return;
  }
}

void ScriptedInputBackend::sample(double gameTime, float, InputSample& out) {
  // Relies on events_ being sorted, as it stops at the first event still to come. A long frame
  // applies several events at once, in order, and next_ moves only forward, so each plays once per
  // run.
  while (next_ < events_.size() && events_[next_].t <= gameTime + kTimeTolerance)
    apply(events_[next_++]);
  out.keysHeld = keys_;
  out.keysPressed = pressed_;
  // Cleared after copying, so a press is reported in exactly one sample.
  pressed_.reset();
  out.mousePosition = mouse_;
  out.mouseDelta = mouseDelta_;
  mouseDelta_ = {0, 0};
  out.scrollDelta = scroll_;
  scroll_ = 0;
  out.pointerCount = 0;
  for (int id = 0; id < kMaxPointers; ++id) {
    Pointer& p = pointers_[static_cast<std::size_t>(id)];
    // A released pointer is reported one last time with down false. Down at 1.0 and up at 1.5
    // shows it held until the first sample that reaches 1.5, released in that one, and absent
    // afterwards.
    if (!p.active && !p.pressedLatch && !p.releasedPending) continue;
    // Active pointers are packed from slot 0: ids 0 and 3 fill slots 0 and 1, so readers must go
    // by id, not by slot.
    PointerSample& s = out.pointers[static_cast<std::size_t>(out.pointerCount++)];
    s.id = id;
    s.position = p.position;
    s.down = p.active;
    s.pressedSinceLast = p.pressedLatch;
    s.canceled = p.canceledPending;
    p.pressedLatch = p.releasedPending = p.canceledPending = false;
  }
  out.acceleration = tilt_;
  out.gamepad = {};
  out.screenSize = screenSize_;
  // The whole list is sent each time; an override lasts until an event with a null value removes
  // it.
  out.axisOverrides = overrides_;
}

}  // namespace eng

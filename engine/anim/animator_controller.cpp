/*
 * Builds the state machine that an animator runs, either piece by piece from code or in one pass
 * over JSON text. Parsing turns names into vector indices, so conditions, speed parameters and
 * transitions hold plain ints into `parameters` and `states`. This fixes the order of the pass:
 * parameters first, then states, which may refer to a parameter, then the default state and the
 * transitions, which need both lists complete. A check that fails there fills `error` with the
 * controller's name and the spot, and returns null instead of a partly filled controller.
 */
#include "engine/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

namespace eng {

namespace {
using nlohmann::json;

// Matching is exact and case-sensitive. An unknown word leaves `out` as it was and returns false,
// so the caller can word the error with its own context.
bool parseType(const std::string& s, AnimatorParameterType& out) {
  if (s == "float")
    out = AnimatorParameterType::Float;
  else if (s == "int")
    out = AnimatorParameterType::Int;
  else if (s == "bool")
    out = AnimatorParameterType::Bool;
  else if (s == "trigger")
    out = AnimatorParameterType::Trigger;
  else
    return false;
  return true;
}

bool parseMode(const std::string& s, AnimatorConditionMode& out) {
  if (s == "if")
    out = AnimatorConditionMode::If;
  else if (s == "ifNot")
    out = AnimatorConditionMode::IfNot;
  else if (s == "greater")
    out = AnimatorConditionMode::Greater;
  else if (s == "less")
    out = AnimatorConditionMode::Less;
  else if (s == "equals")
    out = AnimatorConditionMode::Equals;
  else if (s == "notEqual")
    out = AnimatorConditionMode::NotEqual;
  else
    return false;
  return true;
}

// Whether a condition mode can test a parameter of this type.
bool modeFits(AnimatorConditionMode m, AnimatorParameterType t) {
  switch (m) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
      return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      return t == AnimatorParameterType::Float || t == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
      // Equality is for ints alone: "equals" on a float parameter is refused at load.
      return t == AnimatorParameterType::Int;
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return false;
}
}  // namespace

// Linear search where the first match wins; -1 means not found, and callers must test for it
// before indexing.
int AnimatorController::findState(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findParameter(const std::string& n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

// Does not look for an existing parameter of that name. The returned index is what a condition or
// a `speedParameter` stores, so entries must not be reordered afterwards.
int AnimatorController::addParameter(std::string n, AnimatorParameterType type) {
  AnimatorParameter p;
  p.name = std::move(n);
  p.type = type;
  parameters.push_back(std::move(p));
  return static_cast<int>(parameters.size()) - 1;
}

int AnimatorController::addState(std::string n, std::shared_ptr<AnimationClip> clip) {
  AnimatorState s;
  s.name = std::move(n);
  s.clip = std::move(clip);
  states.push_back(std::move(s));
  return static_cast<int>(states.size()) - 1;
}

// The indices are stored unchecked, with -1 as `from` for any state. The reference points into the
// vector, so add conditions through it before the next call, which may reallocate and leave it
// dangling.
AnimatorTransition& AnimatorController::addTransition(int from, int to, float duration) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.duration = duration;
  transitions.push_back(std::move(t));
  return transitions.back();
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const std::string& text,
                                                                 const std::string& name,
                                                                 std::string& error) {
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "controller '" + name + "' is not a JSON object";
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  const std::string where = "controller '" + name + "'";

  for (const json& p : j.value("parameters", json::array())) {
    AnimatorParameter ap;
    // The tests run left to right, so `p` is known to be an object holding the key before it is
    // indexed. A missing type counts as float.
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
        !parseType(p.value("type", std::string("float")), ap.type)) {
      error = where + ": a parameter needs a name and a type float, int, bool or trigger";
      return nullptr;
    }
    ap.name = p["name"].get<std::string>();
    // The JSON kind picks the fields: a bool sets `defaultBool`, while a number sets both numeric
    // ones, so 2.7 gives a float default of 2.7 and an int default of 2.
    if (p.contains("default")) {
      const json& d = p["default"];
      if (d.is_boolean()) {
        ap.defaultBool = d.get<bool>();
      } else if (d.is_number()) {
        ap.defaultFloat = d.get<float>();
        ap.defaultInt = d.get<int>();
      } else {
        error = where + ": parameter '" + ap.name + "' has a default that is not a number or bool";
        return nullptr;
      }
    }
    c->parameters.push_back(std::move(ap));
  }

  for (const json& s : j.value("states", json::array())) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      error = where + ": a state needs a name";
      return nullptr;
    }
    AnimatorState st;
    st.name = s["name"].get<std::string>();
    // A string is an asset path and an object is a clip written in place; without the key the clip
    // stays null.
    if (s.contains("clip")) {
      const json& cl = s["clip"];
      if (cl.is_string()) {
        st.clip = Resources::load<AnimationClip>(cl.get<std::string>());
        if (!st.clip) {
          error = where + ": state '" + st.name + "': clip '" + cl.get<std::string>() +
                  "' did not load";
          return nullptr;
        }
      } else if (cl.is_object()) {
        std::string clipError;
        // The clip parser takes text, so the nested object is written out again and parsed under
        // the state's name.
        st.clip = AnimationClip::fromJson(cl.dump(), st.name, clipError);
        if (!st.clip) {
          error = where + ": state '" + st.name + "': " + clipError;
          return nullptr;
        }
      } else {
        error = where + ": state '" + st.name + "': clip is neither a path nor a clip";
        return nullptr;
      }
    }
    if (s.contains("speed")) {
      if (!s["speed"].is_number()) {
        error = where + ": state '" + st.name + "': speed is not a number";
        return nullptr;
      }
      st.speed = s["speed"].get<float>();
    }
    if (s.contains("speedParameter")) {
      // A value that is not a string and an unknown name both end as -1, which must be tested
      // before the type lookup indexes `parameters`.
      int idx = s["speedParameter"].is_string()
                    ? c->findParameter(s["speedParameter"].get<std::string>())
                    : -1;
      if (idx < 0 || c->parameters[static_cast<size_t>(idx)].type != AnimatorParameterType::Float) {
        error = where + ": state '" + st.name + "': speedParameter names no float parameter";
        return nullptr;
      }
      st.speedParameter = idx;
    }
    // Checked before the push, or the state would find itself. Transitions refer to states by
    // name, so names have to be unique.
    if (c->findState(st.name) >= 0) {
      error = where + ": two states are named '" + st.name + "'";
      return nullptr;
    }
    c->states.push_back(std::move(st));
  }
  // With at least one state present, the initial `defaultState` of 0 is a valid index when the key
  // is absent.
  if (c->states.empty()) {
    error = where + ": has no states";
    return nullptr;
  }
  if (j.contains("defaultState")) {
    c->defaultState =
        j["defaultState"].is_string() ? c->findState(j["defaultState"].get<std::string>()) : -1;
    if (c->defaultState < 0) {
      error = where + ": defaultState names no state";
      return nullptr;
    }
  }

  size_t ti = 0;
  for (const json& t : j.value("transitions", json::array())) {
    // Numbered from 0 in messages: the third transition is reported as "transition 2".
    const std::string tw = where + " transition " + std::to_string(ti++);
    if (!t.is_object() || !t.contains("from") || !t.contains("to") || !t["from"].is_string() ||
        !t["to"].is_string()) {
      error = tw + ": needs \"from\" and \"to\" state names";
      return nullptr;
    }
    AnimatorTransition tr;
    const std::string from = t["from"].get<std::string>(), to = t["to"].get<std::string>();
    // "Any" maps to -1, the same value a failed lookup gives, so the check below compares the word
    // again to tell them apart. As a target, "Any" is looked up like an ordinary state name.
    tr.from = from == "Any" ? -1 : c->findState(from);
    tr.to = c->findState(to);
    if ((from != "Any" && tr.from < 0) || tr.to < 0) {
      error = tw + ": names a state that does not exist";
      return nullptr;
    }
    tr.duration = t.value("duration", 0.1f);
    tr.hasExitTime = t.value("hasExitTime", false);
    tr.exitTime = t.value("exitTime", 1.0f);
    tr.canTransitionToSelf = t.value("canTransitionToSelf", false);
    for (const json& cond : t.value("conditions", json::array())) {
      AnimatorCondition ac;
      const std::string pname = cond.is_object() ? cond.value("parameter", std::string()) : "";
      ac.parameter = c->findParameter(pname);
      if (ac.parameter < 0 || !parseMode(cond.value("mode", std::string("if")), ac.mode)) {
        error = tw + ": a condition names no parameter or has an unknown mode";
        return nullptr;
      }
      // Refusing a mismatch here, such as "greater" on a trigger, means a parsed controller holds
      // only conditions whose mode suits the parameter's type.
      if (!modeFits(ac.mode, c->parameters[static_cast<size_t>(ac.parameter)].type)) {
        error = tw + ": mode \"" + cond.value("mode", std::string("if")) +
                "\" cannot test parameter '" + pname + "'";
        return nullptr;
      }
      ac.threshold = cond.value("threshold", 0.0f);
      tr.conditions.push_back(ac);
    }
    c->transitions.push_back(std::move(tr));
  }
  return c;
}

}  // namespace eng

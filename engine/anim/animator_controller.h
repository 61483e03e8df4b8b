#pragma once
// The state machine an animator runs: named parameters (float, int, bool, trigger), states
// that play a clip, and transitions between states when their conditions hold.
//
// JSON form (assets/animations/*.controller.json):
//   {"parameters": [{"name": "condicao", "type": "int"}, {"name": "Abrir", "type": "trigger"}],
//    "defaultState": "Fechada",
//    "states": [{"name": "Fechada", "clip": "animations/door_closed"},
//               {"name": "Aberta", "clip": {"length": 1, "curves": [...]}, "speed": 1}],
//    "transitions": [{"from": "Fechada", "to": "Aberta", "duration": 0.2,
//                     "conditions": [{"parameter": "Abrir", "mode": "if"}]},
//                    {"from": "Any", "to": "Fechada", "conditions": [...]}]}
// Condition modes: "if", "ifNot" (bools and triggers), "greater", "less" (floats and ints),
// "equals", "notEqual" (ints). A transition with "hasExitTime" waits until its source state
// has played to "exitTime" (normalised, 1 = one clip length).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace eng {

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  int parameter = -1;  // index into the parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // null: an empty state that holds the pose
  float speed = 1.0f;
  int speedParameter = -1;  // a float parameter multiplying the speed, or -1
};

struct AnimatorTransition {
  int from = -1;  // source state, -1 for any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.1f;  // s of cross-fade
  bool hasExitTime = false;
  float exitTime = 1.0f;             // normalised time of the source state
  bool canTransitionToSelf = false;  // for "Any" transitions into the current state
};

class AnimatorController {
 public:
  static constexpr const char* kAssetKind = "AnimatorController";
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int findState(const std::string& stateName) const;
  int findParameter(const std::string& parameterName) const;
  // Building in code (tests, generated figures).
  int addParameter(std::string parameterName, AnimatorParameterType type);
  int addState(std::string stateName, std::shared_ptr<AnimationClip> clip);
  AnimatorTransition& addTransition(int from, int to, float duration = 0.1f);

  // Parses the JSON form; clips named by path are loaded through Resources. Null with
  // `error` set when it is malformed.
  static std::shared_ptr<AnimatorController> fromJson(const std::string& text,
                                                      const std::string& name, std::string& error);
};

}  // namespace eng

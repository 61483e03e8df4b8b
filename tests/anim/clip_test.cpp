// Clip and controller files: what they describe, and clear messages for what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"

namespace eng {
namespace {

// Feeds JSON text to AnimationClip::fromJson and AnimatorController::fromJson and checks either
// the object that comes back or the exact error text. The second argument names the source in the
// messages and the third receives the error. Good input is one document per class, read back field
// by field. Bad input runs through tables of text and message, where both a null result and the
// full message are required, so rewording a message means changing its table row too.
TEST(AnimationClipTest, ParsesCurvesAndEvaluatesThroughTheKeys) {
  std::string error;
  auto clip = AnimationClip::fromJson(R"({
    "name": "Wiper", "loop": true,
    "curves": [
      {"path": "Arm", "property": "localEulerAngles.z", "keys": [[0, 0], [0.5, 60], [1, 0]]},
      {"path": "Arm/Blade", "property": "localScale.y", "tangents": "linear",
       "keys": [[0, 1], [1, 2]]},
      {"property": "localPosition.x", "keys": [[0, 0, 2], [2, 4, 2]]}
    ]})",
                                      "wiper", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name, "Wiper");
  EXPECT_TRUE(clip->loop);
  // The curves end at 1, 1 and 2 seconds, so the longest one sets the length.
  EXPECT_FLOAT_EQ(clip->length, 2.0f);  // the last key when no length is given
  ASSERT_EQ(clip->curves.size(), 3u);
  const ClipCurve& arm = clip->curves[0];
  EXPECT_EQ(arm.path, "Arm");
  EXPECT_EQ(arm.channel, ClipChannel::EulerZ);
  // Through every key, no overshoot at the turning point, smooth in between.
  EXPECT_FLOAT_EQ(arm.evaluate(0.5f), 60.0f);
  EXPECT_FLOAT_EQ(arm.evaluate(1.0f), 0.0f);
  // Halfway in time gives halfway in value, (0 + 60) / 2. A cubic Hermite segment does this only
  // when its two end slopes are equal, so a flat peak needs a flat start as well.
  EXPECT_NEAR(arm.evaluate(0.25f), 30.0f, 1e-3f);
  for (float t = 0; t <= 1.0f; t += 0.05f) EXPECT_LE(arm.evaluate(t), 60.0f + 1e-4f);
  // Linear segments and explicit tangents.
  EXPECT_FLOAT_EQ(clip->curves[1].evaluate(0.3f), 1.3f);
  // The explicit tangent 2 equals the slope between the keys, (4 - 0) / (2 - 0), so the curve is a
  // straight line and passes through 2 at one second.
  EXPECT_NEAR(clip->curves[2].evaluate(1.0f), 2.0f, 1e-5f);
  EXPECT_EQ(clip->curves[2].path, "");
}

TEST(AnimationClipTest, MalformedFilesAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"[1, 2]", "clip 'c' is not a JSON object"},
      {R"({"length": -1})", "clip 'c': length must be a positive number of seconds"},
      {R"({"curves": [{"property": "position", "keys": [[0, 1]]}]})",
       "clip 'c' curve 0: unknown property \"position\""},
      {R"({"curves": [{"property": "localPosition.y", "keys": [[0]]}]})",
       "clip 'c' curve 0: a key is not [time, value] or [time, value, tangent]"},
      {R"({"curves": [{"property": "localPosition.y"}]})",
       "clip 'c' curve 0: needs \"keys\", an array of [time, value] or [time, value, tangent]"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left by the case before cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_EQ(AnimationClip::fromJson(c.json, "c", error), nullptr) << c.json;
    EXPECT_EQ(error, c.message);
  }
}

TEST(AnimatorControllerTest, ParsesStatesTransitionsAndConditionsAndRefusesBadOnes) {
  std::string error;
  auto ctrl = AnimatorController::fromJson(R"({
    "parameters": [{"name": "condicao", "type": "int", "default": 2}, {"name": "Abrir", "type": "trigger"},
                   {"name": "speed", "type": "float", "default": 1}],
    "defaultState": "Fechada",
    "states": [{"name": "Aberta", "clip": {"length": 1, "curves": []}},
               {"name": "Fechada", "speedParameter": "speed"}],
    "transitions": [{"from": "Fechada", "to": "Aberta", "duration": 0.25,
                     "conditions": [{"parameter": "Abrir", "mode": "if"},
                                    {"parameter": "condicao", "mode": "equals", "threshold": 1}]},
                    {"from": "Any", "to": "Fechada", "hasExitTime": true, "exitTime": 0.9}]
  })",
                                           "door", error);
  ASSERT_TRUE(ctrl) << error;
  // Names in the JSON become indices in file order: "Fechada" is the second state, hence 1, and
  // "speed" below is the third parameter, hence 2.
  EXPECT_EQ(ctrl->defaultState, 1);
  EXPECT_EQ(ctrl->parameters[0].defaultInt, 2);
  EXPECT_EQ(ctrl->states[1].speedParameter, 2);
  ASSERT_TRUE(ctrl->states[0].clip);
  EXPECT_EQ(ctrl->states[1].clip, nullptr);
  ASSERT_EQ(ctrl->transitions.size(), 2u);
  EXPECT_EQ(ctrl->transitions[0].from, 1);
  EXPECT_EQ(ctrl->transitions[0].conditions[1].mode, AnimatorConditionMode::Equals);
  // "Any" is not a state of the list, so it is stored as -1. Code that indexes states with from
  // has to handle that value first.
  EXPECT_EQ(ctrl->transitions[1].from, -1);
  EXPECT_TRUE(ctrl->transitions[1].hasExitTime);

  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"states": []})", "controller 'x': has no states"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
       "controller 'x' transition 0: names a state that does not exist"},
      {R"({"parameters": [{"name": "open", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "open", "mode": "greater"}]}]})",
       "controller 'x' transition 0: mode \"greater\" cannot test parameter 'open'"},
      {R"({"parameters": [{"name": "p", "type": "vector"}], "states": [{"name": "A"}]})",
       "controller 'x': a parameter needs a name and a type float, int, bool or trigger"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "controller 'x': two states are named 'A'"},
      {R"({"states": [{"name": "A", "clip": 3}]})",
       "controller 'x': state 'A': clip is neither a path nor a clip"},
  };
  // The error string is shared by the cases here, but the six messages all differ, so a leftover
  // one would not match the next row.
  for (const Case& c : cases) {
    EXPECT_EQ(AnimatorController::fromJson(c.json, "x", error), nullptr) << c.json;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace eng

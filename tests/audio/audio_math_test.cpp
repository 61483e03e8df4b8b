#include "engine/audio/audio_math.h"

#include <gtest/gtest.h>

#include "engine/audio/reverb_presets.h"

namespace eng {
namespace {

TEST(AudioMath, InverseDistanceBetweenMinAndMax) {
  struct Case {
    float distance, minD, maxD, gain;
  };
  const Case cases[] = {
      {0, 10, 100, 1},      {10, 10, 100, 1},      {20, 10, 100, 0.5f}, {40, 10, 100, 0.25f},
      {100, 10, 100, 0.1f}, {1000, 10, 100, 0.1f},  // held from the maximum distance on
      {5, 10, 5, 1},  // a maximum below the minimum acts as the minimum
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(distanceGain(c.distance, c.minD, c.maxD), c.gain, 1e-6) << c.distance;
  }
}

TEST(AudioMath, DopplerRaisesApproachingAndLowersReceding) {
  ListenerPose listener;
  const Vec3 ahead(0, 0, 50);
  const float approaching = dopplerFactor(listener, ahead, Vec3(0, 0, -30), 1);
  const float receding = dopplerFactor(listener, ahead, Vec3(0, 0, 30), 1);
  EXPECT_NEAR(approaching, kSpeedOfSound / (kSpeedOfSound - 30), 1e-4);
  EXPECT_NEAR(receding, kSpeedOfSound / (kSpeedOfSound + 30), 1e-4);
  EXPECT_EQ(dopplerFactor(listener, ahead, Vec3(0, 0, -30), 0), 1.0f);
  // A source passing sideways does not shift.
  EXPECT_NEAR(dopplerFactor(listener, ahead, Vec3(30, 0, 0), 1), 1.0f, 1e-6);
}

TEST(AudioMath, DirectionsAreInListenerSpace) {
  ListenerPose listener;
  listener.position = Vec3(5, 0, 5);
  listener.forward = Vec3(1, 0, 0);  // facing +x: the world's -z is on the listener's right
  const Vec3 right = listenerSpaceDirection(listener, Vec3(5, 0, -5));
  EXPECT_NEAR(right.x, 1, 1e-5);
  EXPECT_NEAR(right.z, 0, 1e-5);
  const Vec3 ahead = listenerSpaceDirection(listener, Vec3(9, 0, 5));
  EXPECT_NEAR(ahead.z, 1, 1e-5);
  EXPECT_EQ(listenerSpaceDirection(listener, listener.position), Vec3(0));
  listener.up = listener.forward;  // degenerate pose still gives a unit vector
  EXPECT_NEAR(glm::length(listenerSpaceDirection(listener, Vec3(0, 3, 0))), 1, 1e-5);
}

TEST(AudioMath, LowPassGainFollowsCutoffAndResonance) {
  EXPECT_NEAR(lowPassGainHf(20000, 0.7071f), 1.0f, 0.01f);
  EXPECT_NEAR(lowPassGainHf(5000, 1), 1.0f, 1e-5);  // a Q of 1 gives unity at the cutoff
  const float cab = lowPassGainHf(4000, 1);
  EXPECT_GT(cab, 0.3f);
  EXPECT_LT(cab, 0.9f);
  EXPECT_LT(lowPassGainHf(1000, 1), lowPassGainHf(2000, 1));
  EXPECT_GT(lowPassGainHf(4000, 4), lowPassGainHf(4000, 1));  // resonance lifts the top
  EXPECT_GE(lowPassGainHf(10, 0.1f), 0.001f);
}

TEST(ReverbPresets, TheTwentySixNamesByNumber) {
  const char* names[] = {
      "Generic",    "PaddedCell",    "Room",       "Bathroom",  "Livingroom", "Stoneroom",
      "Auditorium", "Concerthall",   "Cave",       "Arena",     "Hangar",     "CarpetedHallway",
      "Hallway",    "StoneCorridor", "Alley",      "Forest",    "City",       "Mountains",
      "Quarry",     "Plain",         "Parkinglot", "Sewerpipe", "Underwater", "Drugged",
      "Dizzy",      "Psychotic"};
  for (int i = 1; i <= kReverbPresetCount; ++i) {
    EXPECT_STREQ(reverbPresetName(i), names[i - 1]);
    EXPECT_EQ(reverbPresetIndex(names[i - 1]), i);
    ASSERT_NE(reverbPresetProperties(i), nullptr);
    EXPECT_GT(reverbPresetProperties(i)->decayTime, 0.05f);
  }
  EXPECT_STREQ(reverbPresetName(0), "Off");
  EXPECT_EQ(reverbPresetName(27), nullptr);
  EXPECT_EQ(reverbPresetProperties(0), nullptr);
  EXPECT_EQ(reverbPresetIndex("generic"), -1);
  // Distinct presets really differ (a cave rings far longer than a padded cell).
  EXPECT_GT(reverbPresetProperties(9)->decayTime, 10 * reverbPresetProperties(2)->decayTime);
}

}  // namespace
}  // namespace eng

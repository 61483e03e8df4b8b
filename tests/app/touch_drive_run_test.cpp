// The touch controls drive the bus as the keyboard does: the same drive in CENA1 once with the
// on-screen pedal and steering wheel (the control type stored as the player's choice, fingers
// from the input timeline: one on the accelerator, one turning the wheel a quarter turn) and
// once with W and the steering axis at the same value. Speeds and the turn must agree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "tests/app/game_run.h"

namespace {

namespace fs = std::filesystem;

struct Row {
  double time = 0, kmh = 0, yaw = 0;
};

std::vector<Row> readTelemetry(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> names;
  for (std::stringstream h(line); std::getline(h, line, ',');) names.push_back(line);
  auto column = [&](const std::string& n) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == n) return i;
    return names.size();
  };
  const size_t t = column("time"), k = column("KMh"), y = column("yaw");
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    std::vector<double> v;
    for (std::stringstream s(line); std::getline(s, line, ',');) v.push_back(std::stod(line));
    if (t < v.size() && k < v.size() && y < v.size()) rows.push_back({v[t], v[k], v[y]});
  }
  return rows;
}

Row at(const std::vector<Row>& rows, double time) {
  for (const Row& r : rows)
    if (r.time >= time - 1e-6) return r;
  return {};
}

TEST(TouchDrive, PedalAndWheelDriveLikeTheKeyboard) {
  const fs::path dir = fs::temp_directory_path() / ("touch_drive_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "touch");
  {
    eng::PreferenceStore store;
    ASSERT_TRUE(store.open((dir / "touch" / "prefs.sqlite").string()));
    store.setInt("selectControls", 3);  // the on-screen steering wheel and pedals
  }
  const std::string inputs = std::string(BUS_SOURCE_DIR) + "/assets/input/";
  const std::string common = "--headless --scene CENA1 --seconds 9.5 --seed 1 ";
  const auto touch =
      app_test::runGame(common + "--data-dir " + (dir / "touch").string() + " --input " + inputs +
                        "touch_drive.json --telemetry " + (dir / "touch.csv").string());
  ASSERT_EQ(touch.exitCode, 0) << touch.output;
  const auto keys =
      app_test::runGame(common + "--data-dir " + (dir / "keys").string() + " --input " + inputs +
                        "touch_drive_keys.json --telemetry " + (dir / "keys.csv").string());
  ASSERT_EQ(keys.exitCode, 0) << keys.output;

  const std::vector<Row> t = readTelemetry(dir / "touch.csv");
  const std::vector<Row> k = readTelemetry(dir / "keys.csv");
  ASSERT_FALSE(t.empty());
  ASSERT_FALSE(k.empty());
  for (double when : {4.0, 6.0, 8.0}) {
    SCOPED_TRACE(when);
    const double kmhKeys = at(k, when).kmh;
    ASSERT_GT(kmhKeys, 10) << "the keyboard drive did not get going";
    EXPECT_NEAR(at(t, when).kmh, kmhKeys, 0.1 * kmhKeys);
  }
  // Both turned right by about the same angle during the wheel's quarter turn.
  const double turnTouch = at(t, 9.0).yaw - at(t, 5.9).yaw;
  const double turnKeys = at(k, 9.0).yaw - at(k, 5.9).yaw;
  EXPECT_GT(turnKeys, 30);
  EXPECT_NEAR(turnTouch, turnKeys, 0.1 * turnKeys);
  fs::remove_all(dir);
}

}  // namespace

// A whole run of the game: the scripted drive from the terminal to the first stop, where the
// bus stands in the stop's volume with its doors open while the waiting passenger walks in
// and sits down, then closes them and drives on, leaving the stop behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/game_run.h"

namespace {

namespace fs = std::filesystem;

TEST(BusRun, TheDriveToTheFirstStopTakesOnItsPassengerWhoSitsDown) {
  const fs::path dir = fs::temp_directory_path() / ("bus_run_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string report = (dir / "report.json").string();
  const std::string input = std::string(BUS_SOURCE_DIR) + "/assets/input/first_stop_drive.json";
  std::ifstream timeline(input);
  ASSERT_TRUE(timeline) << input;
  const nlohmann::json events = nlohmann::json::parse(timeline)["events"];
  const double seconds = events.back()["t"].get<double>() + 0.5;
  const app_test::RunResult r = app_test::runGame(
      "--headless --scene CENA1 --seconds " + std::to_string(seconds) + " --input \"" + input +
      "\" --data-dir \"" + dir.string() + "\" --report \"" + report + "\"");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(report);
  ASSERT_TRUE(in) << r.output;
  const nlohmann::json json = nlohmann::json::parse(in);
  ASSERT_TRUE(json.contains("passengers")) << json.dump();
  const nlohmann::json& p = json["passengers"];
  EXPECT_GE(p["boarded"].get<int>(), 1) << p.dump();
  EXPECT_EQ(p["seated"], p["boarded"]) << p.dump();
  EXPECT_EQ(p["stopsServed"], 1) << p.dump() << ": the bus left the first stop behind";
  EXPECT_EQ(p["waiting"], 2) << p.dump() << ": the other stops still wait";
  EXPECT_NE(r.output.find("Item piked up"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace

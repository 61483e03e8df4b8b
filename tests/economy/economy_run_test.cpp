// Whole runs of the game: the scripted drive through the town pays the speed camera's fine and
// the toll once each, and money and ownership bought in one run are there in the next run with
// the same data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/game_run.h"

namespace {

namespace fs = std::filesystem;

class EconomyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("economy_run_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the game headless with `arguments` and returns the report's "money" section.
  nlohmann::json money(const std::string& arguments, const std::string& name) {
    const std::string report = (dir / (name + ".json")).string();
    const app_test::RunResult r =
        app_test::runGame("--headless " + arguments + " --data-dir \"" + dir.string() +
                          "\" --report \"" + report + "\"");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    if (!in) return {};
    nlohmann::json json = nlohmann::json::parse(in);
    return json.contains("money") ? json["money"] : nlohmann::json{};
  }
  static std::string input(const char* file) {
    return std::string("--input \"") + BUS_SOURCE_DIR + "/assets/input/" + file + "\"";
  }
  fs::path dir;
};

TEST_F(EconomyRun, TheDriveThroughTownIsFinedAtTheCameraAndPaysTheTollOnce) {
  const nlohmann::json m =
      money("--scene CENA1 --seconds 52 " + input("economy_drive.json"), "drive");
  ASSERT_TRUE(m.contains("events")) << m.dump();
  const nlohmann::json& events = m["events"];
  ASSERT_TRUE(events.contains("fine")) << m.dump();
  EXPECT_EQ(events["fine"]["count"], 1) << m.dump();
  EXPECT_EQ(events["fine"]["amount"], -2500);
  ASSERT_TRUE(events.contains("toll")) << m.dump();
  EXPECT_EQ(events["toll"]["count"], 1) << m.dump();
  EXPECT_EQ(events["toll"]["amount"], -40);
  EXPECT_EQ(m["start"], 0);
  EXPECT_EQ(m["end"].get<int64_t>(), m["earned"].get<int64_t>() - m["charged"].get<int64_t>());
}

TEST_F(EconomyRun, MoneyAndOwnershipSurviveARestart) {
  // Earn with the development keys (two presses of "e"), go to the intercity bus and buy it.
  const nlohmann::json first =
      money("--scene Garage --money-keys --seconds 2.5 " + input("garage_buy.json"), "first");
  ASSERT_TRUE(first.contains("end")) << first.dump();
  EXPECT_EQ(first["events"]["purchase"]["amount"], -150000) << first.dump();
  EXPECT_EQ(first["end"], 2 * 90000 - 150000);
  EXPECT_EQ(first["owned"], 1);
  // A new process with the same data folder reads them back, and a drive in the town keeps
  // the ownership while it spends.
  const nlohmann::json second = money("--scene Garage --seconds 0.5", "second");
  EXPECT_EQ(second["start"], first["end"]);
  EXPECT_EQ(second["owned"], 1);
  const nlohmann::json third = money("--scene CENA1 --seconds 1", "third");
  EXPECT_EQ(third["start"], first["end"]);
  EXPECT_EQ(third["owned"], 1);
}

}  // namespace

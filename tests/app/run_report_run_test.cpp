// Whole runs of the game executable with --report: every key that docs/report.md documents is
// in the report of a headless CENA1 run, and an unwritable report makes the run fail.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/game_run.h"

namespace {

namespace fs = std::filesystem;

using app_test::runGame;
using app_test::RunResult;

// Section name -> keys, from the "## `section`" headings and the "| `key` |" table rows.
std::map<std::string, std::vector<std::string>> documentedKeys() {
  // The document is read from the source tree. If it cannot be opened the map stays empty, which
  // the callers catch by asserting the sections they need.
  std::ifstream in(std::string(BUS_SOURCE_DIR) + "/docs/report.md");
  std::map<std::string, std::vector<std::string>> keys;
  std::regex heading(R"(^## `([A-Za-z0-9_]+)`)");
  std::regex row(R"(^\| `([A-Za-z0-9_]+)` \|)");
  std::string line, section;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, heading)) {
      section = m[1];
    } else if (line.rfind("## ", 0) == 0) {
      // A heading without a name in backticks ends the section, so table rows below it are not
      // taken for report keys.
      section.clear();
    } else if (!section.empty() && std::regex_search(line, m, row)) {
      keys[section].push_back(m[1]);
    }
  }
  return keys;
}

// Sections written by scenes other than the town, with the run that writes them.
const std::map<std::string, std::string> kSectionRuns = {
    {"truck", "--scene TruckYard --seconds 8 --input \"" + std::string(BUS_SOURCE_DIR) +
                  "/assets/input/truck_tow.json\""},
};

class RunReportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs in parallel from sharing a folder.
    dir = fs::temp_directory_path() /
          ("run_report_run_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  // Also runs after a failed ASSERT, which only leaves the test body.
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(RunReportRun, HeadlessTownRunWritesEveryDocumentedKey) {
  auto documented = documentedKeys();
  // Without this an empty map would let the loop below pass with nothing compared.
  ASSERT_TRUE(documented.count("run") && documented.count("render"));
  std::string report = (dir / "r.json").string();
  RunResult r = runGame("--headless --scene CENA1 --seconds 30 --data-dir \"" + dir.string() +
                        "\" --report \"" + report + "\"");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(report);
  ASSERT_TRUE(in) << r.output;
  nlohmann::json json = nlohmann::json::parse(in);
  for (const auto& [section, keys] : documented) {
    // Another scene writes these sections; OtherScenesWriteTheirDocumentedKeys checks them.
    if (kSectionRuns.count(section)) continue;
    ASSERT_TRUE(json.contains(section)) << "section " << section;
    for (const std::string& key : keys)
      EXPECT_TRUE(json[section].contains(key)) << section << "." << key;
  }
  const auto& run = json["run"];
  EXPECT_EQ(run["frames"], 1800);  // 30 s at the headless 1/60 s
  EXPECT_NEAR(run["simSeconds"].get<double>(), 30.0, 1e-3);
  EXPECT_GT(run["wallSeconds"].get<double>(), 0.0);
  // Simulated seconds per real second: 30 s simulated in 2 s of wall time would give 15.
  EXPECT_NEAR(run["realTimeFactor"].get<double>(),
              run["simSeconds"].get<double>() / run["wallSeconds"].get<double>(), 1e-6);
  EXPECT_GT(run["loadSeconds"].get<double>(), 0.0);
  EXPECT_GT(run["peakRssMB"].get<double>(), 1.0);
  EXPECT_EQ(json["render"]["renderer"], "null");
}

// The sections of other scenes, each from its own run.
TEST_F(RunReportRun, OtherScenesWriteTheirDocumentedKeys) {
  auto documented = documentedKeys();
  for (const auto& [section, run] : kSectionRuns) {
    // Needed before documented[section] below, which would otherwise insert an empty key list for
    // a missing section and check nothing.
    ASSERT_TRUE(documented.count(section)) << section << " is documented";
    std::string report = (dir / (section + ".json")).string();
    RunResult r = runGame("--headless " + run + " --data-dir \"" + dir.string() + "\" --report \"" +
                          report + "\"");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    ASSERT_TRUE(in) << r.output;
    nlohmann::json json = nlohmann::json::parse(in);
    ASSERT_TRUE(json.contains(section)) << "section " << section;
    for (const std::string& key : documented[section])
      EXPECT_TRUE(json[section].contains(key)) << section << "." << key;
  }
}

TEST_F(RunReportRun, AReportThatCannotBeWrittenFailsTheRunWithTheReason) {
  // Two different failures: /dev/full can be opened but refuses the data, while the second path
  // lies in a folder that does not exist and cannot be opened at all.
  for (const std::string& target : {std::string("/dev/full"), (dir / "no" / "r.json").string()}) {
    RunResult r = runGame("--headless --scene CENA1 --seconds 0.1 --data-dir \"" + dir.string() +
                          "\" --report \"" + target + "\"");
    EXPECT_EQ(r.exitCode, 1) << target << "\n" << r.output;
    // Matched only up to the colon, since the reason after it differs between the two targets.
    EXPECT_NE(r.output.find("The run report \"" + target + "\" could not be written: "),
              std::string::npos)
        << r.output;
  }
}

TEST_F(RunReportRun, ASignalEndsTheRunThroughTheQuitPathAndTheOutputsAreWritten) {
  std::string report = (dir / "r.json").string();
  std::string trace = (dir / "t.csv").string();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    // An hour of simulated time keeps the run from ending by itself before the signal arrives. The
    // argument list is variadic, so its end must be a null of pointer type.
    execl(BUSGAME_EXE, BUSGAME_EXE, "--headless", "--scene", "CENA1", "--seconds", "3600",
          "--data-dir", dir.c_str(), "--report", report.c_str(), "--trace", "CityBus",
          "--trace-file", trace.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves without running the parent's test code or exit
    // handlers in the child, and 127 then fails the exit code check below.
    _exit(127);
  }
  // Rows in the trace mean the frame loop runs (the signal handlers are in place by then).
  for (int i = 0; i < 600; ++i) {
    // Polls every 50 ms, at most 600 times, so about 30 seconds. A signal sent before the handlers
    // are installed would kill the process by default.
    std::error_code ec;
    if (fs::exists(trace) && fs::file_size(trace, ec) > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // WIFEXITED is false for a process that a signal killed, so this tells a handled SIGTERM from
  // the default action.
  ASSERT_TRUE(WIFEXITED(status)) << "the process was killed by the signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(report);
  ASSERT_TRUE(in);
  nlohmann::json json = nlohmann::json::parse(in);
  EXPECT_GT(json["run"]["frames"].get<int>(), 0);
  // Fewer seconds than asked for show that the signal ended the run and not the time limit.
  EXPECT_LT(json["run"]["simSeconds"].get<double>(), 3600.0);
}

}  // namespace

// The title menu's play button, clicked by the timeline, goes through the loading screen into
// the town, and the log shows the load's real progress on the way.
TEST_F(RunReportRun, ScriptedClickFromTheMenuLoadsTheTownWithProgress) {
  std::string report = (dir / "r.json").string();
  RunResult r = runGame("--headless --scene Menu --input \"" + std::string(BUS_SOURCE_DIR) +
                        "/assets/input/menu_to_town.json\" --seconds 8 --data-dir \"" +
                        dir.string() + "\" --report \"" + report + "\"");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // A set, so that a percentage logged several times counts once. A load that only reported 0 and
  // 100 would give two entries and fail the check for four.
  std::set<int> percentages;
  // Captures the number alone: 40 from a line with Loading "CENA1": 40%.
  std::regex progress(R"(Loading "CENA1": ([0-9]+)%)");
  for (std::sregex_iterator it(r.output.begin(), r.output.end(), progress), end; it != end; ++it)
    percentages.insert(std::stoi((*it)[1]));
  EXPECT_GE(percentages.size(), 4u) << r.output;
  std::ifstream in(report);
  ASSERT_TRUE(in) << r.output;
  nlohmann::json json = nlohmann::json::parse(in);
  EXPECT_TRUE(json.contains("gps")) << "the town (with its GPS) was reached";
}

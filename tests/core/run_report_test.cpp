// The run report's sections: registration order, nesting, a section that outlives its owner,
// JSON output and write failures.
#include "engine/core/run_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

using eng::ReportRegistration;
using eng::ReportSection;
using eng::RunReport;

namespace {

// Registers named sections with fill callbacks, collects them into a report and checks the
// resulting values, JSON text and files. A callback runs when the report is collected, and once
// more when its registration ends, so the values outlive their owner. The object returned by
// addSection controls this and has to be held for as long as the section should stay live.
// RunReport's state is shared by the whole process, so it is reset before and after each test.
class RunReportTest : public ::testing::Test {
 protected:
  void SetUp() override { RunReport::reset(); }
  void TearDown() override { RunReport::reset(); }
};

TEST_F(RunReportTest, SectionsKeepRegistrationOrderAndNestedValues) {
  int spawned = 3;
  auto traffic = RunReport::addSection("traffic", [&](ReportSection& s) {
    s.set("spawned", spawned);
    s.set("meanSpeedKmh", 31.5);
    s.set("enabled", true);
    s.set("scene", "CENA1");
    s.section("byKind").set("car", 2);
    s.set("spawned", spawned + 1);  // a key set again keeps its place
  });
  auto money = RunReport::addSection("money", [](ReportSection& s) { s.set("start", 1500); });
  // ordered_json keeps keys in the order of the text. Plain nlohmann::json sorts them, which would
  // hide a wrong order.
  auto json = nlohmann::ordered_json::parse(RunReport::collect().toJson());
  EXPECT_EQ(json.dump(),
            R"({"traffic":{"spawned":4,"meanSpeedKmh":31.5,"enabled":true,"scene":"CENA1",)"
            R"("byKind":{"car":2}},"money":{"start":1500}})");
}

TEST_F(RunReportTest, OneNameFromTwoOwnersFillsOneSection) {
  auto a = RunReport::addSection("passengers", [](ReportSection& s) { s.set("waiting", 4); });
  auto b = RunReport::addSection("passengers", [](ReportSection& s) { s.set("boarded", 2); });
  ReportSection report = RunReport::collect();
  // find gives a pointer to a variant. get_if returns null for a null pointer or another
  // alternative, so the assertion covers a missing key, a plain value and an empty section
  // pointer.
  auto* section = std::get_if<std::shared_ptr<ReportSection>>(report.find("passengers"));
  ASSERT_TRUE(section && *section);
  EXPECT_EQ((*section)->number("waiting"), 4);
  EXPECT_EQ((*section)->number("boarded"), 2);
  EXPECT_EQ(report.entries().size(), 1u);
}

TEST_F(RunReportTest, AnOwnerThatGoesKeepsItsLastValuesUntilALiveSectionReplacesThem) {
  // Held in an optional so the test can take the value away later, as happens when a real owner is
  // destroyed.
  std::optional<int> earned = 100;
  {
    // Leaving this block destroys the registration, which fills the section a last time and keeps
    // 250, not the 100 it was registered with.
    ReportRegistration reg =
        RunReport::addSection("money", [&](ReportSection& s) { s.set("earned", *earned); });
    *earned = 250;  // changed after registration: the last fill sees it
  }
  earned.reset();  // the owner's state is gone; the kept values must not read it
  auto report = nlohmann::json::parse(RunReport::collect().toJson());
  EXPECT_EQ(report["money"]["earned"], 250);

  // A live section under the same name takes the place of the kept values, so 7 is reported and
  // there is still one section.
  auto next = RunReport::addSection("money", [](ReportSection& s) { s.set("earned", 7); });
  report = nlohmann::json::parse(RunReport::collect().toJson());
  EXPECT_EQ(report["money"]["earned"], 7);
  EXPECT_EQ(report.size(), 1u);
}

TEST_F(RunReportTest, MovedRegistrationRemovesOnceAndNonFiniteNumbersAreNull) {
  ReportRegistration outer;
  {
    ReportRegistration inner = RunReport::addSection("gps", [](ReportSection& s) {
      // JSON has no way to write NaN or infinity, so both have to come out as null.
      s.set("meanSearchMicros", std::numeric_limits<double>::quiet_NaN());
      s.set("routeLengthM", std::numeric_limits<double>::infinity());
    });
    // Ownership passes to outer. When inner is destroyed at the end of the block it must not
    // remove the section, which outer still holds.
    outer = std::move(inner);
    EXPECT_FALSE(inner.isRegistered());
  }
  EXPECT_TRUE(outer.isRegistered());
  auto report = nlohmann::json::parse(RunReport::collect().toJson());
  EXPECT_TRUE(report["gps"]["meanSearchMicros"].is_null());
  EXPECT_TRUE(report["gps"]["routeLengthM"].is_null());
}

TEST_F(RunReportTest, WriteReportsWhyAFileCouldNotBeWritten) {
  auto reg = RunReport::addSection("run", [](ReportSection& s) { s.set("frames", 1); });
  std::string error;
  // The process id in the name keeps test processes that run side by side out of each other's
  // directory.
  auto dir =
      std::filesystem::temp_directory_path() / ("run_report_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string good = (dir / "r.json").string();
  ASSERT_TRUE(RunReport::write(good, error)) << error;
  std::ifstream in(good);
  EXPECT_EQ(nlohmann::json::parse(in)["run"]["frames"], 1);

  struct Case {
    std::string path;
    std::string reason;
  };
  // Two different stages fail: the first path cannot be opened because its directory is missing,
  // while /dev/full opens normally and refuses the data. Catching the second means checking the
  // write as well as the open.
  for (const Case& c : {Case{(dir / "missing" / "r.json").string(), "No such file or directory"},
                        Case{"/dev/full", "No space left on device"}}) {
    // Cleared so that the reason left by the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(RunReport::write(c.path, error)) << c.path;
    EXPECT_EQ(error, c.reason) << c.path;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

// The --trace CSV: object poses, reflected fields (nested, in arrays, vectors, enumerations),
// counts of components, objects that appear during the run, and watch lists that cannot work.
#include "engine/app/trace_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/core.h"

namespace {

namespace fs = std::filesystem;

// Runs a TraceWriter over a small live scene and reads its CSV back as text cells, then feeds it
// watch lists that must be refused. Watched supplies one field of each kind the writer has to
// handle and changes two of them on each fixed step, so a cell's value tells how many steps had
// run when its row was written. The fixture owns the file path: the writer fills that file,
// readCsv parses it, and TearDown deletes it. The trace has to be closed before the file is read.
enum class Gear { Reverse = -1, Neutral = 0, First = 1 };

struct Wheel {
  float rpm = 0;
  void visit(eng::FieldVisitor& v) { field(v, "rpm", rpm); }
};

class Watched : public eng::Component {
  ENG_COMPONENT(Watched, eng::Component)
 public:
  float speed = 0;
  bool running = false;
  Gear gear = Gear::Neutral;
  eng::Vec3 offset{1, 2, 3};
  std::string label = "bus";
  std::vector<Wheel> wheels{Wheel{}, Wheel{}};
  void visit(eng::FieldVisitor& v) override {
    field(v, "speed", speed);
    field(v, "running", running);
    field(v, "gear", gear);
    field(v, "offset", offset);
    field(v, "label", label);
    field(v, "wheels", wheels);
  }
  void fixedUpdate() override {
    // After n steps speed is n and the second wheel's rpm is 10n, so the row for step two must
    // show 2 and 20. Changing these increments breaks the expected rows below.
    speed += 1;
    wheels[1].rpm += 10;
  }
};

class TraceWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ComponentRegistry::add<Watched>();
    // The process id keeps test processes running at the same time from writing to one another's
    // file.
    file = (fs::temp_directory_path() / ("trace_writer_test_" + std::to_string(getpid()) + ".csv"))
               .string();
  }
  void TearDown() override { fs::remove(file); }
  std::vector<std::vector<std::string>> readCsv() {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::stringstream ss(line);
      std::string cell;
      while (std::getline(ss, cell, ',')) cells.push_back(cell);
      // getline yields no cell after a final comma, so "2,1," would come back as two cells. The
      // missing empty one is added here, because a column whose object does not exist yet is
      // written as an empty last cell.
      if (!line.empty() && line.back() == ',') cells.push_back("");
      rows.push_back(cells);
    }
    return rows;
  }
  std::string file;
};

TEST_F(TraceWriterTest, RowsPerStepFollowObjectsFieldsAndCountsIncludingLateArrivals) {
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Trace");
  eng::GameObject* bus = scene.createObject("Bus");
  bus->transform().setPosition(eng::Vec3(4, 0, -2));
  bus->addComponent<Watched>()->gear = Gear::Reverse;
  eng::TraceWriter trace;
  eng::LogCapture log;
  std::string error;
  // The list mixes entries that expand with entries that do not: "Bus" becomes seven columns and
  // the offset vector three. offset.y is also asked for by itself, so it appears twice. The blank
  // after the first comma must not end up in a column name.
  ASSERT_TRUE(trace.open(
      "Bus, Bus#Watched.speed,Bus#Watched.gear,Bus#Watched.offset,Bus#Watched.offset.y,"
      "Bus#Watched.wheels[1].rpm,Bus#Watched.running,count:Watched,Late/Car#Watched.speed",
      file, error))
      << error;
  // The row is written once the step's fixedUpdate calls are done, which is why the first row
  // already shows a speed of 1.
  engine.afterFixedStep = [&] { trace.writeRow(*engine.activeScene()); };
  engine.frame(0.04f);  // two steps of 0.02 s
  eng::GameObject* late = scene.createObject("Late");
  eng::GameObject* car = scene.createObject("Car", late);
  car->addComponent<Watched>();
  // One more step gives the third row, the first in which Late/Car exists.
  engine.frame(0.02f);
  ASSERT_TRUE(trace.close(error)) << error;

  auto rows = readCsv();
  // The header and three steps: two from the 0.04 s frame and one from the 0.02 s frame.
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::string> header = {"time",
                                     "Bus.x",
                                     "Bus.y",
                                     "Bus.z",
                                     "Bus.yaw",
                                     "Bus.pitch",
                                     "Bus.roll",
                                     "Bus.active",
                                     "Bus#Watched.speed",
                                     "Bus#Watched.gear",
                                     "Bus#Watched.offset.x",
                                     "Bus#Watched.offset.y",
                                     "Bus#Watched.offset.z",
                                     "Bus#Watched.offset.y",
                                     "Bus#Watched.wheels[1].rpm",
                                     "Bus#Watched.running",
                                     "count:Watched",
                                     "Late/Car#Watched.speed"};
  EXPECT_EQ(rows[0], header);
  // The time is a float 0.04 written with nine significant digits. The enumeration appears as its
  // number (-1 for Reverse), the bool as 0, and the car's cell is empty.
  std::vector<std::string> second = {"0.0399999991", "4", "0", "-2", "0", "0",  "0", "1", "2",
                                     "-1",           "1", "2", "3",  "2", "20", "0", "1", ""};
  EXPECT_EQ(rows[2], second);
  EXPECT_EQ(rows[3][16], "2") << "the late car is counted";
  EXPECT_EQ(rows[3][17], "1") << "and traced once it exists";
  EXPECT_EQ(log.count("Trace: \"Late/Car\" names no object yet; its columns stay empty until it "
                      "appears"),
            1);
}

TEST_F(TraceWriterTest, SpecsThatCannotWorkAreRefusedWithTheReason) {
  struct Case {
    const char* watch;
    const char* error;
  };
  const Case cases[] = {
      {"Bus#Nothing.speed", "--trace: \"Bus#Nothing.speed\": no component type \"Nothing\""},
      {"count:Nothing", "--trace: \"count:Nothing\": no component type \"Nothing\""},
      {"Bus#Watched.sped", "--trace: \"Bus#Watched.sped\": Watched has no field \"sped\""},
      {"Bus#Watched", "--trace: \"Bus#Watched\": name a field after the component (Watched.field)"},
      {"Bus#Watched.label",
       "--trace: \"Bus#Watched.label\": the field is not a number, bool, enumeration or vector (a "
       "record: name one of its fields)"},
      {"Bus,,Car", "--trace: an empty entry"},
  };
  // open is given no scene, so each entry has to be refused from its text and the registered types
  // alone.
  for (const Case& c : cases) {
    eng::TraceWriter trace;
    std::string error;
    EXPECT_FALSE(trace.open(c.watch, file, error)) << c.watch;
    EXPECT_EQ(error, c.error);
  }
  eng::TraceWriter trace;
  std::string error;
  EXPECT_FALSE(trace.open(
      "Bus", (fs::temp_directory_path() / "trace_writer_no_such_folder" / "t.csv").string(),
      error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace

// The image picker: answers arrive later on the main thread, one question at a time, and the
// desktop's in-game chooser lists and validates files.
#include "engine/services/image_picker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/services/desktop_image_picker.h"
#include "engine/services/scripted_image_picker.h"

namespace eng::test {
namespace {

// Records each answer in order. An entry of nullopt is an answer without a picture, unlike an
// empty list, which means no answer has come. The callback points at this object, so it must
// outlive the drain that delivers.
struct Answers {
  std::vector<std::optional<std::string>> got;
  ImagePicker::Answer callback() {
    return [this](const std::optional<std::string>& p) { got.push_back(p); };
  }
};

TEST(ImagePickerTest, AnswerComesLaterAndOnlyOnce) {
  MainThreadQueue queue;
  ScriptedImagePicker picker(queue);
  // Queued answers are used up one per question, in order: the path for the first pick, then
  // nullopt, a cancel, for the second.
  picker.queueAnswer("/tmp/skin.png");
  picker.queueAnswer(std::nullopt);
  Answers a;
  picker.pickImage("image/png", "Selecione uma skin", a.callback());
  EXPECT_TRUE(a.got.empty());  // not inside the call
  queue.drain();
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0], std::optional<std::string>("/tmp/skin.png"));
  ASSERT_EQ(picker.requests().size(), 1u);
  EXPECT_EQ(picker.requests()[0].mimeFilter, "image/png");
  EXPECT_EQ(picker.requests()[0].title, "Selecione uma skin");
  picker.pickImage("image/png", "Selecione uma skin", a.callback());  // cancelled
  queue.drain();
  ASSERT_EQ(a.got.size(), 2u);
  EXPECT_FALSE(a.got[1].has_value());
  EXPECT_FALSE(picker.isOpen());
}

TEST(ImagePickerTest, SecondQuestionWhileOpenGetsNothing) {
  MainThreadQueue queue;
  ScriptedImagePicker picker(queue);
  Answers first, second;
  // No answer was queued, so the question stays open until answerNow().
  picker.pickImage("image/png", "one", first.callback());
  EXPECT_TRUE(picker.isOpen());
  LogCapture log;
  picker.pickImage("image/png", "two", second.callback());
  EXPECT_TRUE(log.contains("Image picker: already open; 'two' not asked."));
  picker.answerNow("/tmp/a.png");
  picker.answerNow("/tmp/b.png");  // a second answer to the same question is dropped
  queue.drain();
  EXPECT_EQ(first.got, (std::vector<std::optional<std::string>>{"/tmp/a.png"}));
  // The refused caller still gets its callback, with nullopt, so it is not left waiting.
  EXPECT_EQ(second.got, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST(DesktopImagePickerTest, InGameChooserListsMatchingImagesAndChecksTheAnswer) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("picker_test_" + std::to_string(::getpid()));
  fs::create_directories(dir / "skins" / "buses");
  for (const char* f : {"skins/red.png", "skins/BLUE.PNG", "skins/photo.jpg",
                        "skins/buses/yellow.png", "skins/readme.txt"}) {
    // The contents are no real image, so a file being listed can only rest on its name.
    std::ofstream(dir / f) << "x";
  }
  MainThreadQueue queue;
  DesktopImagePicker picker({(dir / "skins").string()}, queue);
  picker.setUseSystemDialog(false);
  Answers a;
  picker.pickImage("image/png", "Selecione uma skin", a.callback());
  ASSERT_NE(picker.chooser(), nullptr);
  // The order expected is by byte value: 'B' (66) comes before 'b' (98), so BLUE.PNG precedes
  // buses/yellow.png. The upper-case extension matches, subfolders are searched, and the .jpg and
  // .txt files are left out by the image/png filter.
  std::vector<std::string> expected = {(dir / "skins/BLUE.PNG").string(),
                                       (dir / "skins/buses/yellow.png").string(),
                                       (dir / "skins/red.png").string()};
  std::vector<std::string> listed;
  for (const auto& c : picker.chooser()->candidates) {
    if (c.rfind(dir.string(), 0) == 0) listed.push_back(c);  // skip the user's own pictures
  }
  EXPECT_EQ(listed, expected);
  LogCapture log;
  // A refused choice queues no answer either: the list checked after the drain holds just the one
  // valid path.
  EXPECT_FALSE(picker.choose((dir / "nothing.png").string()));
  EXPECT_TRUE(
      log.contains("Image picker: '" + (dir / "nothing.png").string() + "' is not a file."));
  EXPECT_NE(picker.chooser(), nullptr);  // still open
  EXPECT_TRUE(picker.choose(expected[2]));
  EXPECT_EQ(picker.chooser(), nullptr);
  queue.drain();
  EXPECT_EQ(a.got, (std::vector<std::optional<std::string>>{expected[2]}));
  // Cancelling answers nothing.
  picker.pickImage("image/png", "again", a.callback());
  picker.cancel();
  queue.drain();
  EXPECT_FALSE(a.got.back().has_value());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace eng::test

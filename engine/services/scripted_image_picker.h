#pragma once
// An image picker for tests: answers each question with the next queued answer (a path, or
// nothing for a cancel); with no answer queued the question stays open until answerNow().
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/image_picker.h"

namespace eng {

class ScriptedImagePicker : public ImagePicker {
 public:
  explicit ScriptedImagePicker(MainThreadQueue& queue = MainThreadQueue::main())
      : ImagePicker(queue) {}

  void queueAnswer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
  // Answers the open question now (as a player would, late).
  void answerNow(std::optional<std::string> path) { respond_(std::move(path)); }
  const std::vector<ImagePickRequest>& requests() const { return requests_; }

 protected:
  void openChooser(const ImagePickRequest& request, Responder respond) override {
    requests_.push_back(request);
    respond_ = respond;
    if (answers_.empty()) return;
    auto next = std::move(answers_.front());
    answers_.pop_front();
    respond(std::move(next));
  }

 private:
  std::deque<std::optional<std::string>> answers_;
  std::vector<ImagePickRequest> requests_;
  Responder respond_;
};

}  // namespace eng

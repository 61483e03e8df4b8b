/*
 * Lets one image question be open at a time and brings its answer back through the queue.
 * pickImage() stores the callback in Shared under a new question number and gives openChooser() a
 * Responder, which later takes the callback out and posts it. Shared is jointly owned by the
 * picker and its Responders, so a late answer still finds valid state after the picker is gone.
 */
#include "engine/services/image_picker.h"

#include <mutex>

#include "engine/core/log.h"

namespace eng {

// The mutex guards the other three fields, since a Responder may be called from another thread.
struct ImagePicker::Shared {
  std::mutex mutex;
  bool open = false;
  uint64_t question = 0;
  Answer onAnswer;
};

ImagePicker::ImagePicker(MainThreadQueue& queue)
    : queue_(queue), shared_(std::make_shared<Shared>()) {}

ImagePicker::~ImagePicker() {
  // A chooser still open (a dialog on another thread) answers into nothing.
  std::lock_guard lock(shared_->mutex);
  shared_->open = false;
  shared_->onAnswer = {};
}

bool ImagePicker::isOpen() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->open;
}

std::vector<std::string> ImagePicker::extensionsFor(const std::string& mimeFilter) {
  if (mimeFilter == "image/png") return {".png"};
  if (mimeFilter == "image/jpeg" || mimeFilter == "image/jpg") return {".jpg", ".jpeg"};
  if (mimeFilter == "image/bmp") return {".bmp"};
  if (mimeFilter == "image/tga" || mimeFilter == "image/x-tga") return {".tga"};
  if (mimeFilter == "image/gif") return {".gif"};
  if (mimeFilter.empty() || mimeFilter == "image/*" || mimeFilter == "*/*") {
    return {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".gif"};
  }
  return {};
}

void ImagePicker::pickImage(std::string mimeFilter, std::string title, Answer onAnswer) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->open) {
      Log::warning("Image picker: already open; '" + title + "' not asked.");
      // Posted instead of called directly, so a refused caller also gets its answer later and not
      // from inside pickImage().
      queue_.post([onAnswer] {
        if (onAnswer) onAnswer(std::nullopt);
      });
      return;
    }
    shared_->open = true;
    ++shared_->question;
    shared_->onAnswer = std::move(onAnswer);
  }
  if (extensionsFor(mimeFilter).empty()) {
    Log::warning("Image picker: unknown image type '" + mimeFilter +
                 "'; offering every image type.");
    // Gives openChooser() a filter that admits at least one extension.
    mimeFilter = "image/*";
  }
  Responder respond;
  respond.shared_ = shared_;
  respond.queue_ = &queue_;
  {
    std::lock_guard lock(shared_->mutex);
    respond.question_ = shared_->question;
  }
  // Called without the lock, so a chooser may answer at once; the Responder takes the same
  // non-recursive mutex.
  openChooser(ImagePickRequest{std::move(mimeFilter), std::move(title)}, respond);
}

void ImagePicker::Responder::operator()(std::optional<std::string> path) const {
  if (!shared_ || !queue_) return;
  Answer answer;
  {
    std::lock_guard lock(shared_->mutex);
    // If question 1 was answered and question 2 is open, a second answer from 1 fails the number
    // test and cannot close 2.
    if (!shared_->open || shared_->question != question_) return;
    shared_->open = false;
    answer = std::move(shared_->onAnswer);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    shared_->onAnswer = {};
  }
  // An empty path counts as a cancelled choice.
  if (path && path->empty()) path.reset();
  queue_->post([answer = std::move(answer), path = std::move(path)] {
    if (answer) answer(path);
  });
}

}  // namespace eng

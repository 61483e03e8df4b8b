#pragma once
// Asks the player for one image (a gallery on a phone, a chooser on a desktop). The answer
// arrives later, on the main thread through the main-thread queue: the chosen file's path, or
// nothing when the player cancels. One question at a time: asking again while the chooser is
// open is refused with a warning and answered with nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/main_thread_queue.h"

namespace eng {

struct ImagePickRequest {
  std::string mimeFilter;  // "image/png", "image/jpeg", "image/*"
  std::string title;       // shown on the chooser
};

class ImagePicker {
 public:
  using Answer = std::function<void(const std::optional<std::string>& path)>;

  explicit ImagePicker(MainThreadQueue& queue = MainThreadQueue::main());
  virtual ~ImagePicker();
  ImagePicker(const ImagePicker&) = delete;
  ImagePicker& operator=(const ImagePicker&) = delete;

  void pickImage(std::string mimeFilter, std::string title, Answer onAnswer);
  bool isOpen() const;

  // File extensions (lower case, with the dot) a MIME filter admits; empty for an unknown one.
  static std::vector<std::string> extensionsFor(const std::string& mimeFilter);

 protected:
  struct Shared;
  // Answers the open question. Copyable and safe to keep on any thread, even after the
  // picker is gone (the answer is then dropped); only the first answer counts.
  class Responder {
   public:
    void operator()(std::optional<std::string> path) const;

   private:
    friend class ImagePicker;
    std::shared_ptr<Shared> shared_;
    MainThreadQueue* queue_ = nullptr;  // the picker's queue; it must outlive the chooser
    uint64_t question_ = 0;             // a late answer to an earlier question is dropped
  };

  virtual void openChooser(const ImagePickRequest& request, Responder respond) = 0;

 private:
  MainThreadQueue& queue_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace eng

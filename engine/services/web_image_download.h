#pragma once
// Downloads an image from a web address on a worker thread. The frame loop only polls
// isDone(); nothing here ever blocks it. Only http and https addresses are fetched (redirects
// too). The result is handed over only when the transfer finished within the time limit, the
// server answered 2xx, the content type (when given) is an image type, the body fits the size
// limit and it decodes as an image; otherwise bytes() and image() stay empty and error() (also
// written to the log) says what was wrong.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/image.h"

namespace eng {

struct WebDownloadOptions {
  double timeoutSeconds = 20;         // whole transfer, s
  double connectTimeoutSeconds = 10;  // connection set-up, s
  std::size_t maxBytes = 16u << 20;   // largest accepted body, bytes
  int maxRedirects = 5;
  int maxImageSize = 0;  // image(): longer side scaled down to this (0 = as is)
};

enum class WebDownloadStatus { Running, Succeeded, Failed };

class WebImageDownload {
 public:
  // Starts at once. A refused address finishes at once as Failed.
  explicit WebImageDownload(std::string url, WebDownloadOptions options = {});
  // A transfer still running is cancelled; the destructor does not wait for it.
  ~WebImageDownload();
  WebImageDownload(const WebImageDownload&) = delete;
  WebImageDownload& operator=(const WebImageDownload&) = delete;

  const std::string& url() const { return url_; }
  WebDownloadStatus status() const;
  bool isDone() const { return status() != WebDownloadStatus::Running; }
  bool succeeded() const { return status() == WebDownloadStatus::Succeeded; }
  void cancel();

  // Valid once done (empty before, and after a failure).
  const std::vector<uint8_t>& bytes() const;
  const PixelImage& image() const;
  int httpStatus() const;  // 0 when no answer came
  const std::string& contentType() const;
  const std::string& error() const;

  // Whether `url` is an address this class fetches (http or https).
  static bool isAllowedUrl(const std::string& url);

  struct State;  // shared with the worker thread; opaque

 private:
  static void run(std::shared_ptr<State> state);
  const State& finished() const;

  std::string url_;
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace eng

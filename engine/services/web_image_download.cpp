/*
 * Fetches one image per object with libcurl on a worker thread. The constructor checks the address
 * and starts run(), which transfers, validates and decodes, then publishes the outcome by changing
 * the status. Object and worker each hold a share of State, so either may end first. The accessors
 * test the status before they touch a result, because until it leaves Running those fields belong
 * to the worker.
 */
#include "engine/services/web_image_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/log.h"
#include "engine/services/image_loader.h"

namespace eng {

struct WebImageDownload::State {
  std::string url;
  WebDownloadOptions options;
  std::atomic<int> status{static_cast<int>(WebDownloadStatus::Running)};
  std::atomic<bool> cancelled{false};
  // Written by the worker before `status` leaves Running, read by the main thread after.
  std::vector<uint8_t> bytes;
  PixelImage image;
  int httpStatus = 0;
  std::string contentType;
  std::string error;
  bool tooLarge = false;
};

namespace {

// The accessors return references, so they need objects that outlive the call when there is no
// result to show.
const std::vector<uint8_t> kNoBytes;
const PixelImage kNoImage;
const std::string kNoText;

// libcurl's global set-up is shared by the whole process, so downloads started from several places
// must run it just once.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<WebImageDownload::State*>(user);
  size_t n = size * count;
  // Checked per chunk, because a server may send no length up front. A body of exactly maxBytes
  // still passes.
  if (state->bytes.size() + n > state->options.maxBytes) {
    state->tooLarge = true;
    return 0;  // aborts the transfer
  }
  state->bytes.insert(state->bytes.end(), data, data + n);
  return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return makes libcurl abort, which is how cancel() reaches a running transfer.
  auto* state = static_cast<WebImageDownload::State*>(user);
  return state->cancelled.load() ? 1 : 0;
}

}  // namespace

bool WebImageDownload::isAllowedUrl(const std::string& url) {
  if (url.size() > 8192) return false;
  std::string l = lower(url.substr(0, 8));
  bool scheme = l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
  });
  return scheme && clean && url.find("://") + 3 < url.size();
}

WebImageDownload::WebImageDownload(std::string url, WebDownloadOptions options)
    : url_(std::move(url)), state_(std::make_shared<State>()) {
  state_->url = url_;
  state_->options = options;
  if (!isAllowedUrl(url_)) {
    state_->error = "refused: only http and https addresses are downloaded";
    Log::warning("Web download '" + url_ + "': " + state_->error);
    state_->status = static_cast<int>(WebDownloadStatus::Failed);
    return;
  }
  initCurlOnce();
  worker_ = std::thread(&WebImageDownload::run, state_);
}

WebImageDownload::~WebImageDownload() {
  state_->cancelled = true;
  // A refused address never started a thread.
  if (!worker_.joinable()) return;
  // The worker owns its share of the state, so it may finish on its own after we are gone.
  if (isDone()) {
    // The status is the last thing the worker publishes, so this join waits only for its final
    // clean-up.
    worker_.join();
  } else {
    worker_.detach();
  }
}

void WebImageDownload::cancel() {
  state_->cancelled = true;
}

WebDownloadStatus WebImageDownload::status() const {
  // Pairs with the release store in run(): a reader that sees a final status also sees the result
  // fields written before it.
  return static_cast<WebDownloadStatus>(state_->status.load(std::memory_order_acquire));
}

const WebImageDownload::State& WebImageDownload::finished() const {
  return *state_;
}

const std::vector<uint8_t>& WebImageDownload::bytes() const {
  return succeeded() ? finished().bytes : kNoBytes;
}
const PixelImage& WebImageDownload::image() const {
  return succeeded() ? finished().image : kNoImage;
}
int WebImageDownload::httpStatus() const {
  return isDone() ? finished().httpStatus : 0;
}
const std::string& WebImageDownload::contentType() const {
  return isDone() ? finished().contentType : kNoText;
}
const std::string& WebImageDownload::error() const {
  return isDone() ? finished().error : kNoText;
}

// Static, with its own shared_ptr, so it never touches the WebImageDownload object, which may
// already be gone.
void WebImageDownload::run(std::shared_ptr<State> state) {
  auto finish = [&](WebDownloadStatus status) {
    if (status == WebDownloadStatus::Failed) {
      // A failure drops body and image but keeps the HTTP status and content type, so a 404 can
      // still be read from httpStatus().
      state->bytes.clear();
      state->bytes.shrink_to_fit();
      state->image = PixelImage{};
      Log::warning("Web download '" + state->url + "': " + state->error);
    }
    state->status.store(static_cast<int>(status), std::memory_order_release);
  };
  CURL* curl = curl_easy_init();
  if (!curl) {
    state->error = "failed: the transfer could not be set up";
    finish(WebDownloadStatus::Failed);
    return;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const WebDownloadOptions& o = state->options;
  curl_easy_setopt(curl, CURLOPT_URL, state->url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // libcurl takes -1 as unlimited redirects, so negative values become 0.
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, o.maxRedirects)));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: we are a thread
  // libcurl reads a timeout of 0 as its default, or for the whole transfer as no limit, so both
  // are kept at 1 ms or more: 10 s becomes 10000.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::max(1.0, o.connectTimeoutSeconds * 1000)));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(std::max(1.0, o.timeoutSeconds * 1000)));
  // Stops early when the server announces a larger size; writeBody() covers bodies without an
  // announced length.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, state.get());
  // The progress callback is called only with this set to 0; without it a cancel would go
  // unnoticed during the transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, state.get());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "busgame/1.0");
  CURLcode rc = curl_easy_perform(curl);
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  state->httpStatus = static_cast<int>(code);
  char* type = nullptr;
  // The string belongs to the curl handle, so it is copied before the clean-up below.
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
    state->contentType = type;
  curl_easy_cleanup(curl);

  std::string limit = std::to_string(o.maxBytes) + " bytes";
  // Cancelling and the size limit both abort the transfer and leave rc as an error, so they are
  // tested before rc to give the real reason.
  if (state->cancelled) {
    state->error = "cancelled";
  } else if (state->tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    state->error = "refused: the answer is larger than " + limit;
  } else if (rc != CURLE_OK) {
    state->error =
        std::string("failed: ") + (errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
  } else if (code < 200 || code > 299) {
    // Redirects are followed, so this is the status of the last answer.
    state->error = "refused: the server answered with status " + std::to_string(code);
  } else if (!state->contentType.empty() && lower(state->contentType).rfind("image/", 0) != 0) {
    state->error = "refused: the content type '" + state->contentType + "' is not an image";
  } else {
    std::string decodeError;
    if (ImageLoader::decode(state->bytes, o.maxImageSize, state->image, decodeError)) {
      finish(WebDownloadStatus::Succeeded);
      return;
    }
    state->error = "refused: " + decodeError;
  }
  finish(WebDownloadStatus::Failed);
}

}  // namespace eng

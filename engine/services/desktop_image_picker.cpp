/*
 * Answers an image question in one of two ways. openChooser() either hands it to a zenity process
 * on a detached thread, whose result goes straight to the Responder, or fills chooser_ with listed
 * files and keeps the Responder in respond_ until choose() or cancel() uses it. The thread works
 * on its own copies and touches no member, so the two ways share no state. A set chooser_ marks an
 * in-game question as waiting.
 */
#include "engine/services/desktop_image_picker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/services/external_process.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Applies to each listImages() call, so three game folders plus the pictures folder can offer up
// to 4 x 2000 = 8000 files.
constexpr std::size_t kMaxCandidates = 2000;  // a huge photo folder must not stall the chooser

// "IMG.JPG" gives ".jpg", which matches the lower-case list of extensionsFor(). The cast matters
// because std::tolower is undefined for most negative char values.
std::string lowerExtension(const fs::path& p) {
  std::string e = p.extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

bool hasDesktopSession() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

DesktopImagePicker::DesktopImagePicker(std::vector<std::string> gameFolders, MainThreadQueue& queue)
    : ImagePicker(queue), gameFolders_(std::move(gameFolders)) {}

// A variable that is set but empty counts as missing, and listImages() turns the final empty
// result into an empty list.
std::string DesktopImagePicker::picturesFolder() {
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
  return {};
}

std::vector<std::string> DesktopImagePicker::listImages(const std::string& folder,
                                                        const std::string& mimeFilter) {
  std::vector<std::string> out;
  if (folder.empty()) return out;
  std::vector<std::string> extensions = extensionsFor(mimeFilter);
  std::error_code ec;
  auto consider = [&](const fs::directory_entry& entry) {
    std::error_code e;
    if (out.size() >= kMaxCandidates || !entry.is_regular_file(e)) return;
    std::string ext = lowerExtension(entry.path());
    if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
      out.push_back(entry.path().string());
  };
  // A folder that cannot be opened yields an end iterator through ec, so it lists nothing instead
  // of throwing.
  for (const auto& entry :
       fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec)) {
    consider(entry);
    std::error_code e;
    if (!entry.is_directory(e)) continue;
    for (const auto& inner :
         fs::directory_iterator(entry.path(), fs::directory_options::skip_permission_denied, e)) {
      consider(inner);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

void DesktopImagePicker::openChooser(const ImagePickRequest& request, Responder respond) {
  // Looked up once per run, so a zenity installed later is noticed after a restart.
  static const std::string zenity = ExternalProcess::find("zenity");
  if (useSystemDialog_ && !zenity.empty() && hasDesktopSession()) {
    std::string patterns;
    // For "image/jpeg" this builds "*.jpg *.jpeg"; the MIME filter itself becomes the label before
    // the bar.
    for (const auto& ext : extensionsFor(request.mimeFilter))
      patterns += (patterns.empty() ? "*" : " *") + ext;
    std::vector<std::string> args = {zenity, "--file-selection", "--title=" + request.title,
                                     "--file-filter=" + request.mimeFilter + " | " + patterns};
    // The dialog waits for the player: never on the frame loop.
    std::thread([args, respond] {
      std::string output;
      int code = -1;
      if (!ExternalProcess::run(args, &output, code)) {
        // A failed start must be answered too, or the question would stay open and later ones
        // would be refused.
        respond(std::nullopt);
        return;
      }
      while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
      if (code == 0 && !output.empty()) {
        respond(output);
      } else {
        if (code != 1)
          Log::warning("Image picker: the file dialog ended with status " + std::to_string(code));
        respond(std::nullopt);  // 1: the player cancelled
      }
    }).detach();
    return;
  }
  Chooser c;
  c.request = request;
  for (const auto& folder : gameFolders_) {
    auto images = listImages(folder, request.mimeFilter);
    c.candidates.insert(c.candidates.end(), images.begin(), images.end());
  }
  auto pictures = listImages(picturesFolder(), request.mimeFilter);
  // Inserted at the front, so the player's pictures come before the game's images although they
  // are listed last.
  c.candidates.insert(c.candidates.begin(), pictures.begin(), pictures.end());
  chooser_ = std::move(c);
  respond_ = respond;
}

bool DesktopImagePicker::choose(const std::string& path) {
  if (!chooser_) return false;
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) {
    Log::warning("Image picker: '" + path + "' is not a file.");
    return false;
  }
  chooser_.reset();
  respond_(path);
  return true;
}

// Affects the in-game chooser only; a zenity dialog leaves chooser_ empty and is not closed by
// this.
void DesktopImagePicker::cancel() {
  if (!chooser_) return;
  chooser_.reset();
  respond_(std::nullopt);
}

}  // namespace eng

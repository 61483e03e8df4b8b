#pragma once
// The desktop image chooser. With a desktop session and zenity installed it shows the system's
// file dialog (on a worker thread, filtered by the requested type). Otherwise it opens an
// in-game chooser: chooser() lists the matching images of the user's pictures folder and of
// the game's own folders (the skins), and the UI answers with choose() - a listed file or a
// path the player typed - or cancel().
#include <optional>
#include <string>
#include <vector>

#include "engine/services/image_picker.h"

namespace eng {

class DesktopImagePicker : public ImagePicker {
 public:
  struct Chooser {
    ImagePickRequest request;
    std::vector<std::string> candidates;  // full paths, sorted
  };

  // `gameFolders`: the game's own image folders listed after the pictures folder.
  explicit DesktopImagePicker(std::vector<std::string> gameFolders = {},
                              MainThreadQueue& queue = MainThreadQueue::main());

  // false: always use the in-game chooser (tests, headless runs).
  void setUseSystemDialog(bool use) { useSystemDialog_ = use; }
  // The in-game chooser while a question waits for it.
  const Chooser* chooser() const { return chooser_ ? &*chooser_ : nullptr; }
  // Answers with `path`; a path that is not a readable file is refused with a warning and the
  // chooser stays open.
  bool choose(const std::string& path);
  void cancel();

  // The user's pictures folder: $XDG_PICTURES_DIR, else ~/Pictures ("" when unknown).
  static std::string picturesFolder();
  // Image files directly in `folder` and its direct subfolders that the filter admits.
  static std::vector<std::string> listImages(const std::string& folder,
                                             const std::string& mimeFilter);

 protected:
  void openChooser(const ImagePickRequest& request, Responder respond) override;

 private:
  std::vector<std::string> gameFolders_;
  bool useSystemDialog_ = true;
  std::optional<Chooser> chooser_;
  Responder respond_;
};

}  // namespace eng

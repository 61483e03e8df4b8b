/*
 * Builds a per-process folder of symbolic links in the temporary directory and makes it the
 * engine's resource root. The path is kept in gRoot, which marks the work as done and tells the
 * exit handler what to delete. File system errors are mostly ignored, so an asset that can't be
 * linked is simply absent.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace fuzz {
namespace fs = std::filesystem;

namespace {
std::string gRoot;

void link(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_symlink(from, to, ec);
}
}  // namespace

const std::string& prepareAssets() {
  if (!gRoot.empty()) return gRoot;
  const fs::path source = fs::path(BUS_SOURCE_DIR);
  const fs::path root =
      fs::temp_directory_path() / ("bus_fuzz_assets_" + std::to_string(::getpid()));
  std::error_code ec;
  fs::create_directories(root / "Templates", ec);
  for (const auto& entry : fs::directory_iterator(source / "assets", ec))
    if (entry.path().filename() != "Templates") link(entry.path(), root / entry.path().filename());
  // Templates is a real folder because two sources merge into it. On a name clash the game's link,
  // made first, stays.
  for (const fs::path& folder : {source / "assets" / "Templates",
                                 source / "tests" / "core" / "data" / "assets" / "Templates"})
    for (const auto& entry : fs::directory_iterator(folder, ec))
      link(entry.path(), root / "Templates" / entry.path().filename());
  gRoot = root.string();
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(gRoot, ignored);
  });
  eng::Resources::setAssetRoot(gRoot);
  eng::Log::setPrintEnabled(false);
  return gRoot;
}

}  // namespace fuzz

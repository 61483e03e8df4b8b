/*
 * Tries the given folder, then the XDG variable, then the home folder, and returns the file path
 * built from the first usable one. It neither creates a folder nor checks that one exists.
 */
#include "engine/prefs/preference_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace eng {
namespace {

std::string envValue(const char* name) {
  // getenv() returns null for an unset variable; callers see unset and empty alike.
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string homeFolder() {
  std::string home = envValue("HOME");
  if (!home.empty()) return home;
  // sysconf() may return -1 when it has no fixed size to suggest.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384u);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    // Copies the text, because pw_dir points into the local buffer.
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::string preferenceFilePath(const std::string& dataDir) {
  namespace fs = std::filesystem;
  if (!dataDir.empty()) return (fs::path(dataDir) / kPreferenceFileName).string();
  std::string xdg = envValue("XDG_DATA_HOME");
  if (!xdg.empty() && fs::path(xdg).is_absolute()) {
    return (fs::path(xdg) / kPreferenceAppFolder / kPreferenceFileName).string();
  }
  std::string home = homeFolder();
  if (!home.empty()) {
    return (fs::path(home) / ".local" / "share" / kPreferenceAppFolder / kPreferenceFileName)
        .string();
  }
  return kPreferenceFileName;
}

}  // namespace eng

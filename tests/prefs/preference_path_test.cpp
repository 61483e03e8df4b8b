/*
 * Checks how the preference file's path is chosen: a given data folder comes first, then an
 * absolute XDG_DATA_HOME, then HOME, then the home in the password database. Each table row sets
 * both environment variables through a guard that restores them, and the free function and the
 * store's default path must then agree.
 */
#include "engine/prefs/preference_path.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "engine/prefs/preference_store.h"

namespace {

// Sets or removes an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied before the change, because setenv may invalidate the pointer from getenv. A variable
    // that was unset leaves old_ empty, and the destructor removes it again.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string passwordHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(PreferencePath, FollowsTheDataFolderRules) {
  struct Case {
    const char* name;
    std::string dataDir;
    // nullopt unsets the variable, while an empty string sets it to nothing; the table covers both
    // for XDG.
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  const Case cases[] = {
      {"launcher folder wins", "/games/data", "/xdg", "/home/u", "/games/data/prefs.sqlite"},
      {"XDG data home", "", "/xdg", "/home/u", "/xdg/busgame/prefs.sqlite"},
      {"relative XDG is ignored", "", "rel/xdg", "/home/u",
       "/home/u/.local/share/busgame/prefs.sqlite"},
      {"empty XDG is ignored", "", "", "/home/u", "/home/u/.local/share/busgame/prefs.sqlite"},
      {"no XDG", "", std::nullopt, "/home/u", "/home/u/.local/share/busgame/prefs.sqlite"},
      {"no HOME either", "", std::nullopt, std::nullopt,
       passwordHome() + "/.local/share/busgame/prefs.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(eng::preferenceFilePath(c.dataDir), c.expected);
    eng::PreferenceStore store;
    store.setDataDir(c.dataDir);
    EXPECT_EQ(store.defaultPath(), c.expected);
  }
}

}  // namespace

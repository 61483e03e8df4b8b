#pragma once
// Where the preference file lives: the launcher's data folder when one was given, otherwise
// the user's data folder as the XDG base directory rules define it.
#include <string>

namespace eng {

// File name of the store inside its data folder.
inline constexpr const char* kPreferenceFileName = "prefs.sqlite";
// Folder of this game inside the user's data folder.
inline constexpr const char* kPreferenceAppFolder = "busgame";

// Returns `dataDir`/prefs.sqlite when `dataDir` is not empty. Otherwise
// $XDG_DATA_HOME/busgame/prefs.sqlite when XDG_DATA_HOME is an absolute path (the XDG rules
// say a relative one is ignored), else $HOME/.local/share/busgame/prefs.sqlite, with the
// home folder taken from the password database when HOME is unset. As a last resort the
// file goes into the working folder.
std::string preferenceFilePath(const std::string& dataDir);

}  // namespace eng

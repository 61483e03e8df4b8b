#pragma once
// Set-up shared by the fuzz targets: quiet logging and an asset folder that holds the game's
// assets plus the core tests' templates, so that inputs reach the real templates, materials and
// sounds as well as the small test templates the reproducers name.
#include <string>

namespace fuzz {

// Builds the asset folder once (in the temporary folder, removed at exit) and makes it the
// resource root; returns its path.
const std::string& prepareAssets();

}  // namespace fuzz

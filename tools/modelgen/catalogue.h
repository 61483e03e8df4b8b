#pragma once
// Everything the model tool makes, as (path under assets/, bytes): the models under
// models/ and the textures under textures/ that scenes use directly.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace modelgen {

using Outputs = std::map<std::string, std::vector<uint8_t>>;

// Builds every output in memory. `problems` collects what a model is missing; an output
// with a problem is still listed so that it can be inspected.
Outputs buildAll(std::vector<std::string>& problems);

// Folders under assets/ that hold only this tool's output (a file there that the tool no
// longer makes is stale).
const std::vector<std::string>& ownedFolders();

}  // namespace modelgen

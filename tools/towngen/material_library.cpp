/*
 * Collects the looks asked for during generation under names made from base and tiling, then turns
 * each into one file.
 */
#include "tools/towngen/material_library.h"

#include <algorithm>
#include <cmath>

#include "tools/towngen/component_schema.h"
#include "tools/towngen/json_format.h"

namespace towngen {

std::string MaterialLibrary::use(MaterialSpec look) {
  std::string name = look.base;
  if (!look.texture.empty()) {
    look.tileU = std::max(1.0, std::round(look.tileU));
    look.tileV = std::max(1.0, std::round(look.tileV));
    if (look.tileU != 1 || look.tileV != 1)
      name += "_" + std::to_string(static_cast<long>(look.tileU)) + "x" +
              std::to_string(static_cast<long>(look.tileV));
  } else {
    // Tiling has no effect without a texture, so resetting it keeps equal looks from being taken
    // for a conflict.
    look.tileU = look.tileV = 1;
  }
  auto [it, added] = specs_.emplace(name, look);
  // The first look stays under the name; a different later one only sets the flag.
  if (!added && !(it->second == look)) conflict_ = true;
  return folder_ + "/" + name;
}

std::map<std::string, std::string> MaterialLibrary::files() const {
  std::map<std::string, std::string> out;
  for (const auto& [name, look] : specs_)
    out[name + ".json"] = formatJson(schema::materialFile(look));
  return out;
}

}  // namespace towngen

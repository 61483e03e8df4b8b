#include "tools/towngen/material_library.h"

#include <algorithm>
#include <cmath>

#include "tools/towngen/component_schema.h"
#include "tools/towngen/json_format.h"

namespace towngen {

std::string MaterialLibrary::use(MaterialSpec spec) {
  std::string name = spec.base;
  if (!spec.texture.empty()) {
    spec.tileU = std::max(1.0, std::round(spec.tileU));
    spec.tileV = std::max(1.0, std::round(spec.tileV));
    if (spec.tileU != 1 || spec.tileV != 1)
      name += "_" + std::to_string(static_cast<long>(spec.tileU)) + "x" +
              std::to_string(static_cast<long>(spec.tileV));
  } else {
    spec.tileU = spec.tileV = 1;
  }
  auto [it, added] = specs_.emplace(name, spec);
  if (!added && !(it->second == spec)) conflict_ = true;
  return folder_ + "/" + name;
}

std::map<std::string, std::string> MaterialLibrary::files() const {
  std::map<std::string, std::string> out;
  for (const auto& [name, spec] : specs_)
    out[name + ".json"] = formatJson(schema::materialFile(spec));
  return out;
}

}  // namespace towngen

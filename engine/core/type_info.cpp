/*
 * Maps type names to TypeInfo records held by pointer, so a registered record must outlive its use
 * here.
 */
#include "engine/core/type_info.h"

#include <string>
#include <unordered_map>

namespace eng {
namespace {
std::unordered_map<std::string, const TypeInfo*>& registry() {
  // Built on first call, so registration may run during static initialisation.
  static std::unordered_map<std::string, const TypeInfo*> r;
  return r;
}
}  // namespace

void ComponentRegistry::add(const TypeInfo& type) {
  // A repeated name replaces the earlier entry.
  registry()[type.name] = &type;
}

const TypeInfo* ComponentRegistry::find(std::string_view name) {
  auto it = registry().find(std::string(name));
  return it == registry().end() ? nullptr : it->second;
}

}  // namespace eng

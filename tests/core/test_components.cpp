/*
 * Holds the journal that Recorder writes to and registers the test components after the engine's
 * core types.
 */
#include "tests/core/test_components.h"

namespace coretest {

std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

void Recorder::note(const char* what) {
  journal().push_back((label.empty() ? gameObject()->name() : label) + "." + what);
  // Comes after the entry, so the callback is journaled ahead of the "disable" it can set off.
  if (deactivateSelfIn == what) gameObject()->setActive(false);
}

void registerTestComponents() {
  eng::registerCoreTypes();
  eng::ComponentRegistry::add<Recorder>();
  eng::ComponentRegistry::add<AllFields>();
}

}  // namespace coretest

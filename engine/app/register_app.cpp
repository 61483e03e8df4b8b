#include "engine/app/register_app.h"

#include "engine/app/sample_spinner.h"
#include "engine/core/core.h"

namespace eng {

void registerEngineTypes() { ComponentRegistry::add<SampleSpinner>(); }

struct EngineModules::Impl {
  bool headless = true;
};

EngineModules::EngineModules(bool headless, const std::string&) : impl_(std::make_unique<Impl>()) {
  impl_->headless = headless;
}
EngineModules::~EngineModules() = default;

void EngineModules::addTo(Engine&) {}
bool EngineModules::windowClosed() const { return false; }
bool EngineModules::screenshot(Engine&, const std::string&) {
  Log::error("Screenshots need the renderer module");
  return false;
}

}  // namespace eng

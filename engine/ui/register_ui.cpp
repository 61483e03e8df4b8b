/*
 * Adds the interface's component types to ComponentRegistry and gives Resources the loader for
 * font assets, so both are in place once the single call returns.
 */
#include "engine/ui/register_ui.h"

#include "engine/core/resources.h"
#include "engine/core/type_info.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/toggle.h"

namespace eng {

void registerUiTypes() {
  ComponentRegistry::add<RectTransform>();
  ComponentRegistry::add<Canvas>();
  ComponentRegistry::add<Image>();
  ComponentRegistry::add<Text>();
  ComponentRegistry::add<Button>();
  ComponentRegistry::add<Toggle>();
  ComponentRegistry::add<Slider>();
  ComponentRegistry::add<EventTrigger>();
  ComponentRegistry::add<Dropdown>();
  ComponentRegistry::add<DropdownItem>();
  ComponentRegistry::add<DropdownBlocker>();
  ComponentRegistry::add<InputField>();
  ComponentRegistry::add<TextMesh>();
  Resources::registerLoader(
      Font::kAssetKind, [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
        auto f = Font::load(Resources::filePath(path));
        // A failed load reports its reason through error and still returns the null pointer. On
        // success the shared_ptr<Font> converts to shared_ptr<void> and keeps the Font deleter, so
        // the type-erased handle destroys the font correctly.
        if (!f) error = "font '" + path + "' did not load";
        return f;
      });
}

}  // namespace eng

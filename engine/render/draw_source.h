#pragma once
// Components that draw without a MeshRenderer (particles, lines) add their items each frame
// through this interface; they register with the render module while enabled.
#include <vector>

#include "engine/render/render_types.h"

namespace eng {

class DrawSource {
 public:
  virtual ~DrawSource() = default;
  // Appends this frame's draw items (pointers must stay valid until the frame is drawn).
  virtual void collectDrawItems(std::vector<DrawItem>& out) = 0;
};

}  // namespace eng

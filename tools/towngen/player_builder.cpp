#include "tools/towngen/player_builder.h"

#include "tools/towngen/component_schema.h"
#include "tools/towngen/object_factory.h"

namespace towngen {

SceneObject PlayerBuilder::buildWalker() {
  const TerminalPlace& t = ctx_.places.terminal();
  // On the platform's centre line level with the front door; without a terminal, beside the
  // start of the first lane.
  Vec2 at, heading;
  double y = 0.05;
  if (t.present) {
    heading = t.heading;
    const Vec2 door = t.spawn + t.heading * kFrontDoorAhead;
    at = t.platform.centre + heading * (door - t.platform.centre).dot(heading);
    y += ctx_.town.kerbHeight;
  } else {
    const Lane& l = ctx_.net.lanes().front();
    heading = l.direction();
    at = l.start + Vec2{heading.z, -heading.x} * 4.0;
  }
  SceneObject walker = makeMarker(kWalker, at, y, heading);
  walker.components = schema::walker();
  walker.add(SceneObject("Camera")).components = schema::walkerCamera();
  return walker;
}

}  // namespace towngen

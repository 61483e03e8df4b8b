/*
 * Runs the demo scene's lighting, key help and vehicle switching around the scene controller.
 * ExampleScene caches its objects in awake() and applies day or night from start() or the button.
 * UI_ChangeVehiclesKoVS steps through the controller's vehicles and shows its buttons only while
 * one is driven, apart from a short delay after a switch. Both look the controller up themselves;
 * without it the first hides its canvas but still handles the light, and the second switches its
 * object off. SimpleLookAt merely keeps facing a target.
 */
#include "game/scene/example_scene.h"

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/math/rotation.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {

// Euler angles in degrees. A positive x tips the light downwards, so the day sun shines down at 50
// degrees and the night sun points up from below.
constexpr Vec3 kNightSun{-70, -30, 0};
constexpr Vec3 kDaySun{50, -30, 0};

KoSceneController* findController(eng::GameObject& self) {
  eng::Scene* scene = self.scene();
  return scene ? scene->findObjectOfType<KoSceneController>() : nullptr;
}

std::string key(eng::KeyCode k) {
  return std::string(eng::keyCodeName(k));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ExampleScene

void ExampleScene::visit(eng::FieldVisitor& v) {
  eng::field(v, "initialState", initialState);
  eng::field(v, "DirectionalLight", DirectionalLight);
  eng::field(v, "dayColor", dayColor);
  eng::field(v, "nightColor", nightColor);
  eng::field(v, "UIVisualizer", UIVisualizer);
  eng::field(v, "enableStreetLampsOnNight", enableStreetLampsOnNight);
}

void ExampleScene::operations(eng::OperationList& ops) {
  ops.add("DayNight", this, &ExampleScene::toggleDayNight);
}

void ExampleScene::awake() {
  eng::GameObject& self = *gameObject();
  controls_ = findController(self);
  // Decided once here; update() then leaves the panel alone for the component's whole life.
  controllsIsNull_ = !controls_;
  canvas_ = self.find("Canvas");
  background_ = self.find("Canvas/Background");
  dayNightButton_ = self.find("Canvas/DayNightButton");
  lightsObject_ = self.find("Lights");
  meshLightsOn_ = self.find("Lights/Meshes/lightsOn");
  meshLightsOff_ = self.find("Lights/Meshes/lightsOff");
  if (eng::GameObject* b = dayNightButton_.get())
    if (auto* button = b->getComponent<eng::Button>())
      button->onClick.replaceWith([this] { toggleDayNight(); });
  streetLamps_.clear();
  if (eng::GameObject* lights = lightsObject_.get()) {
    std::vector<eng::Light*> found;
    lights->getComponentsInChildren(found, true);
    for (eng::Light* l : found) streetLamps_.emplace_back(l);
  }
  // Leaves before fillTexts(), which dereferences controls_ without a test. Clearing UIVisualizer
  // keeps the panel unwanted as well.
  if (controllsIsNull_) {
    UIVisualizer = false;
    showPanel(false);
    if (eng::GameObject* c = canvas_.get()) c->setActive(false);
    return;
  }
  if (eng::GameObject* c = canvas_.get()) c->setActive(true);
  showPanel(UIVisualizer);
  fillTexts();
}

void ExampleScene::fillTexts() {
  // Needs a controller, which awake() has checked. Labels that are absent or carry no Text are
  // skipped, so a scene may hold just some of them. The texts are written once and do not follow
  // later key changes.
  const Controls& c = controls_->controls;
  eng::GameObject& self = *gameObject();
  auto set = [&](const char* path, const std::string& text) {
    if (eng::GameObject* o = self.find(std::string("Canvas/Background/") + path))
      if (auto* t = o->getComponent<eng::Text>()) t->setText(text);
  };
  set("IncreasedGear", "Increased Gear: " + key(c.increasedGear));
  set("DecreasedGear", "Decreased Gear: " + key(c.decreasedGear));
  set("Enter_ExitVehicle", "Enter/Exit Vehicle: " + key(c.enterEndExit));
  set("StartTheVehicle", "Start the vehicle: " + key(c.startTheVehicle));
  set("ReloadScene", "Reload Scene: " + key(c.reloadScene));
  set("Horn", "Horn: " + key(c.hornInput));
  set("HandBrake", "Hand Brake: " + key(c.handBrakeInput));
  set("SwitchCameras", "Switch Cameras: " + key(c.switchingCameras));
  set("Pause", "Pause: " + key(c.pause));
  set("ManualOrAutoGears", "ManualOrAutoGears: " + key(c.manualOrAutoGears));
  set("HeightText", "Height: " + key(c.changeSuspensionHeight));
  set("Lights", "Lights = '" + key(c.mainLightsInput) + "', '" + key(c.warningLightsInput) +
                    "', '" + key(c.headlightsInput) + "', '" + key(c.extraLightsInput) + "', '" +
                    key(c.flashesLeftAlert) + "', '" + key(c.flashesRightAlert) + "'");
}

void ExampleScene::start() {
  // Relies on awake() having collected the lamps and meshes, which apply() switches.
  apply(initialState == Night);
  if (eng::GameObject* sun = DirectionalLight.get()) sun->setActive(true);
  eng::RenderSettings::ambient().mode = eng::AmbientMode::Flat;
}

void ExampleScene::toggleDayNight() {
  apply(!night_);
}

void ExampleScene::apply(bool night) {
  night_ = night;
  if (eng::GameObject* sun = DirectionalLight.get()) {
    sun->transform().setLocalRotation(math::fromEuler(night ? kNightSun : kDaySun));
    if (auto* light = sun->getComponent<eng::Light>()) light->intensity = night ? 0.0f : 1.0f;
  }
  eng::AmbientSettings& ambient = eng::RenderSettings::ambient();
  ambient.reflectionIntensity = night ? 0.0f : 1.0f;
  ambient.skyColor = night ? nightColor : dayColor;
  // The town's own lamps and windows follow how dark it is.
  eng::RenderSettings::setDarkness(night ? 1.0f : 0.0f);
  // Sun, ambient light and darkness are already set by now; this flag only keeps the scene's own
  // lamps and lamp meshes as they were.
  if (!enableStreetLampsOnNight) return;
  for (auto& lamp : streetLamps_)
    if (eng::Light* l = lamp.get()) l->setEnabled(night);
  // The two meshes are switched as opposites, so the lit one replaces the unlit one at night.
  if (eng::GameObject* on = meshLightsOn_.get()) on->setActive(night);
  if (eng::GameObject* off = meshLightsOff_.get()) off->setActive(!night);
}

bool ExampleScene::panelShown() const {
  const eng::GameObject* b = background_.get();
  return b && b->activeSelf();
}

void ExampleScene::showPanel(bool shown) {
  eng::GameObject* b = background_.get();
  // Makes the call from update() cheap: nothing is written unless the panel's state really
  // changes.
  if (!b || b->activeSelf() == shown) return;
  // The background carries the texts; the day/night button goes with it.
  b->setActive(shown);
  if (eng::GameObject* button = dayNightButton_.get()) button->setActive(shown);
}

void ExampleScene::update() {
  if (controllsIsNull_) return;
  const eng::GameObject* player = controls_ ? controls_->player.get() : nullptr;
  // A missing player counts as driving, so a scene without a walker still gets the panel.
  const bool driving = !player || !player->activeInHierarchy();
  // UIVisualizer is read each frame, so changing it while the scene runs takes effect at once.
  showPanel(driving && UIVisualizer);
}

// ---------------------------------------------------------------------------------------
// UI_ChangeVehiclesKoVS

void UI_ChangeVehiclesKoVS::operations(eng::OperationList& ops) {
  ops.add("NextVehicle", this, &UI_ChangeVehiclesKoVS::NextVehicle);
  ops.add("PreviousVehicle", this, &UI_ChangeVehiclesKoVS::PreviousVehicle);
}

void UI_ChangeVehiclesKoVS::start() {
  controls_ = findController(*gameObject());
  if (!controls_) {
    eng::Log::error(
        "There must be an object with the 'KoSceneController' component so that vehicles can be "
        "managed.");
    error_ = true;
    gameObject()->setActive(false);
    return;
  }
  // The controller has flagged an error of its own, so this one gives up without logging another
  // message.
  if (controls_->error) {
    error_ = true;
    gameObject()->setActive(false);
    return;
  }
  nextVehicle_ = gameObject()->find("Canvas/Default/nextVehicle");
  previousVehicle_ = gameObject()->find("Canvas/Default/previousVehicle");
  auto wire = [](eng::GameObject* o, std::function<void()> fn) {
    if (auto* b = o ? o->getComponent<eng::Button>() : nullptr)
      b->onClick.replaceWith(std::move(fn));
  };
  wire(nextVehicle_.get(), [this] { NextVehicle(); });
  wire(previousVehicle_.get(), [this] { PreviousVehicle(); });
  // Holds update() off for kCheckDelay, so the buttons shown on the next line are not hidden at
  // once if no vehicle is driven yet.
  restartCheck();
  showButtons(true);
}

void UI_ChangeVehiclesKoVS::restartCheck() {
  canCheckUI_ = false;
  // Dropping the pending timer makes quick successive switches count the delay from the last one;
  // an older timer would end it early.
  if (checkTimer_) cancelInvoke(checkTimer_);
  checkTimer_ = invoke([this] { canCheckUI_ = true; }, kCheckDelay);
}

bool UI_ChangeVehiclesKoVS::buttonsShown() const {
  const eng::GameObject* n = nextVehicle_.get();
  return n && n->activeSelf();
}

void UI_ChangeVehiclesKoVS::showButtons(bool shown) {
  // With fewer than two vehicles there is nothing to switch to, so the buttons stay hidden
  // whatever the caller asks.
  const bool visible = shown && controls_ && controls_->vehicles.size() > 1;
  for (eng::GameObject* b : {nextVehicle_.get(), previousVehicle_.get()})
    if (b && b->activeSelf() != visible) b->setActive(visible);
}

void UI_ChangeVehiclesKoVS::update() {
  if (error_ || !canCheckUI_ || !controls_) return;
  const KoVehicleController* v = controls_->vehicleCode.get();
  // No current vehicle hides the buttons too.
  showButtons(v && v->_vehicleState == KoVehicleController::isPlayer);
}

void UI_ChangeVehiclesKoVS::NextVehicle() {
  if (error_ || !controls_ || controls_->vehicles.size() < 2) return;
  // While the player is on foot the request is ignored; switching would put them into a vehicle
  // from anywhere.
  if (const eng::GameObject* p = controls_->player.get(); p && p->activeInHierarchy()) return;
  switchFrom(controls_->currentVehicle, +1);
}

void UI_ChangeVehiclesKoVS::PreviousVehicle() {
  if (error_ || !controls_ || controls_->vehicles.size() < 2) return;
  if (const eng::GameObject* p = controls_->player.get(); p && p->activeInHierarchy()) return;
  switchFrom(controls_->currentVehicle, -1);
}

void UI_ChangeVehiclesKoVS::switchFrom(int i, int direction) {
  KoSceneController& c = *controls_;
  const int count = static_cast<int>(c.vehicles.size());
  // The list does not wrap round: with three vehicles, going on from index 2 clamps back to 2 and
  // returns below. An empty slot right beside the current one also ends the request.
  const int wanted = math::clamp(i + direction, 0, count - 1);
  if (wanted == i || !c.vehicles[static_cast<size_t>(wanted)]) return;
  // A vehicle switched off (by distance) is passed over towards the end of travel.
  int next = -1;
  // The search keeps its direction. From index 0 going up, with 1 inactive and 2 active, next
  // becomes 2; if it runs off the end, next stays -1.
  for (int k = wanted; k >= 0 && k < count; k += direction) {
    const eng::GameObject* o = c.vehicles[static_cast<size_t>(k)].get();
    if (o && o->activeInHierarchy()) {
      next = k;
      break;
    }
  }
  // Nothing usable that way: the player stays in the present vehicle, and only the button check is
  // delayed again.
  if (next < 0) {
    c.currentVehicle = i;
    restartCheck();
    return;
  }
  KoVehicleController* from = c.vehicleAt(i);
  KoVehicleController* to = c.vehicleAt(next);
  // Tested before anything changes, so that the player is not taken out of one vehicle without
  // another to enter.
  if (!to) return;
  // Set before the exit and entry calls, so that code reading the index during them finds the new
  // vehicle. The old one is left first, which keeps two vehicles from being driven together; it
  // may be null, and then there is only an entry.
  c.currentVehicle = next;
  if (from) from->ExitTheVehicle();
  to->EnterInVehicle(true);
  restartCheck();
}

// ---------------------------------------------------------------------------------------
// SimpleLookAt

void SimpleLookAt::visit(eng::FieldVisitor& v) {
  eng::field(v, "target", target);
}

void SimpleLookAt::update() {
  // Repeated each frame to follow a moving target; without one the object keeps its rotation.
  if (eng::GameObject* t = target.get()) transform().lookAt(t->transform().position());
}

}  // namespace game

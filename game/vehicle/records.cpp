// Field lists of the vehicle records and the default gear tables.
#include "game/vehicle/records.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/physics/physic_material.h"
#include "engine/render/material.h"
#include "game/vehicle/camera_records.h"
#include "game/vehicle/component_refs.h"

namespace game {

using eng::field;
using refs::reference;
using refs::references;

// Builds one curve per gear slot, index 0 being first gear. Slot 0 is written by hand and the loop
// adds the rest, so the result holds kGearTableSize curves as long as that constant is at least 1.
// The slots line up by index with the minimum, ideal and maximum tables below, so a change to the
// spacing of 20 here has to be made in those as well.
std::vector<eng::KeyCurve> defaultGearsArray() {
  std::vector<eng::KeyCurve> gears;
  // Makes room for the whole table at once, so the push_back calls below never have to move curves
  // already built.
  gears.reserve(kGearTableSize);
  // First gear (and reverse): strong at standstill, fading out by 55 table units.
  gears.push_back(eng::KeyCurve({{0, 1.4f, 0}, {30, 0.75f, -0.04f}, {55, 0, 0}}));
  // Gear k+1: rises over [20k-60, 20k+20], holds to 20k+30, gone at 20k+55.
  for (int k = 1; k < kGearTableSize; ++k) {
    // Shifts the same shape 20 units further along for each gear. For k = 1 the keys sit at -40,
    // 0, 40, 50 and 75; for k = 2 at -20, 20, 60, 70 and 95.
    const float b = 20.0f * static_cast<float>(k);
    // The two lowest keys can fall below zero, so a low gear is already partway up its ramp at
    // standstill: k = 1 has 0.15 at 0. From k = 3 on the first key is at 0 or higher. The
    // full-strength key at b + 20 matches the ideal entry for the same index, and the last key at
    // b + 55 lies 10 past the maximum entry.
    gears.push_back(eng::KeyCurve({{b - 60, 0, 0},
                                   {b - 20, 0.15f, 0.01f},
                                   {b + 20, 1.0f, 0.01f},
                                   {b + 30, 1.0f, -0.01f},
                                   {b + 55, 0, 0}}));
  }
  return gears;
}

// Lower end of each gear's range. It starts well before the previous gear's maximum: entry i is
// 20i - 5 while entry i - 1 of the maximum table is 20i + 25, which leaves an overlap of 30 units
// between neighbours. The unconditional write to v[0] requires kGearTableSize to be at least 1.
std::vector<int> defaultMinVelocityGears() {
  std::vector<int> v(kGearTableSize);
  // First gear is set apart because the formula in the loop would give -5 for it. The following
  // entries run 15, 35, 55 and so on.
  v[0] = 0;
  for (int i = 1; i < kGearTableSize; ++i) v[i] = 20 * i - 5;
  return v;
}

// Gives 20, 40, 60 and so on. From index 1 up, each value is the position where that gear's
// default curve first reaches 1.0; first gear's curve has no such plateau and is already falling
// at 20.
std::vector<int> defaultIdealVelocityGears() {
  std::vector<int> v(kGearTableSize);
  for (int i = 0; i < kGearTableSize; ++i) v[i] = 20 * (i + 1);
  return v;
}

// Gives 45, 65, 85 and so on, each 10 units before the default curve of that gear reaches zero, so
// some torque factor is left at the upper limit. As an example across the tables, 40 lies inside
// the ranges of index 0 (0 to 45), index 1 (15 to 65) and index 2 (35 to 85), and is the ideal of
// index 1.
std::vector<int> defaultMaxVelocityGears() {
  std::vector<int> v(kGearTableSize);
  for (int i = 0; i < kGearTableSize; ++i) v[i] = 45 + 20 * i;
  return v;
}

// This and the visit methods that follow share one pattern: they hand the visitor each listed
// member together with its name as text, in the order written. The text is separate from the C++
// identifier, so renaming a member leaves the visited name as it was until the string is edited
// too. A member with no line here is not seen by the visitor.
void VehicleSubstepsClass::visit(eng::FieldVisitor& v) {
  field(v, "speedThreshold", speedThreshold);
  field(v, "stepsBelowThreshold", stepsBelowThreshold);
  field(v, "stepsAboveThreshold", stepsAboveThreshold);
}

void TorqueAdjustmentClass::visit(eng::FieldVisitor& v) {
  field(v, "maxVelocityKMh", maxVelocityKMh);
  field(v, "numberOfGears", numberOfGears);
  field(v, "gearShiftTime", gearShiftTime);
  field(v, "speedOfGear", speedOfGear);
  field(v, "decreaseTorqueByGear", decreaseTorqueByGear);
  field(v, "rpmAffectsTheTorque", rpmAffectsTheTorque);
  // The gear curves and the three velocity lists are visited as four independent fields. They are
  // not compared with each other or with numberOfGears here, so code that edits one list has to
  // keep the others in step by index.
  field(v, "gearsArray", gearsArray);
  field(v, "minVelocityGears", minVelocityGears);
  field(v, "idealVelocityGears", idealVelocityGears);
  field(v, "maxVelocityGears", maxVelocityGears);
  field(v, "engineTorque", engineTorque);
  field(v, "speedEngineTorque", speedEngineTorque);
}

void SuspensionAdjustmentClass::visit(eng::FieldVisitor& v) {
  field(v, "forceAppPointDistance", forceAppPointDistance);
  field(v, "suspensionHardness", suspensionHardness);
  field(v, "suspensionSwing", suspensionSwing);
  field(v, "vehicleStartHeight", vehicleStartHeight);
  // Visited whole, apart from indexCustomSuspensionHeight below; the index is not checked against
  // the length of this list at this point.
  field(v, "vehicleCustomHeights", vehicleCustomHeights);
  field(v, "constVehicleHeightStart", constVehicleHeightStart);
  field(v, "indexCustomSuspensionHeight", indexCustomSuspensionHeight);
}

void VehiclePhysicsStabilizersClass::visit(eng::FieldVisitor& v) {
  field(v, "centerOfMass", centerOfMass);
  field(v, "downForceAngleFactor", downForceAngleFactor);
  field(v, "vehicleDownForce", vehicleDownForce);
  field(v, "antiRollForce", antiRollForce);
  field(v, "stabilizeSlippage", stabilizeSlippage);
  field(v, "stabilizeAngularVelocity", stabilizeAngularVelocity);
  field(v, "rigidbodyMaxDrag", rigidbodyMaxDrag);
  field(v, "airDrag", airDrag);
  field(v, "airRotation", airRotation);
  field(v, "stabilizeTireSlips", stabilizeTireSlips);
  field(v, "tireSlipsFactor", tireSlipsFactor);
  field(v, "helpToTurn", helpToTurn);
  field(v, "helpToStraightenOut", helpToStraightenOut);
  field(v, "localSurfaceForce", localSurfaceForce);
  field(v, "extraGravity", extraGravity);
}

void VehicleBrakesClass::visit(eng::FieldVisitor& v) {
  field(v, "ABS", ABS);
  field(v, "ABSForce", ABSForce);
  field(v, "handBrakeLock", handBrakeLock);
  field(v, "brakingWithLowRpm", brakingWithLowRpm);
  field(v, "brakeOnExitingTheVehicle", brakeOnExitingTheVehicle);
  field(v, "speedFactorEngineBrake", speedFactorEngineBrake);
  field(v, "forceEngineBrake", forceEngineBrake);
  field(v, "vehicleBrakingForce", vehicleBrakingForce);
  field(v, "brakeSlowly", brakeSlowly);
  field(v, "speedBrakeSlowly", speedBrakeSlowly);
}

void VehicleAdjustmentClass::visit(eng::FieldVisitor& v) {
  field(v, "vehicleMass", vehicleMass);
  field(v, "startOn", startOn);
  field(v, "startBraking", startBraking);
  field(v, "turnOnWhenAccelerating", turnOnWhenAccelerating);
  field(v, "delayToStartTheEngine", delayToStartTheEngine);
  field(v, "minVehicleRPM", minVehicleRPM);
  field(v, "maxVehicleRPM", maxVehicleRPM);
  field(v, "vehicleRPMValue", vehicleRPMValue);
  field(v, "rpmCurve", rpmCurve);
  field(v, "internalPlayerMesh", internalPlayerMesh);
}

void VolantSettingsClass::visit(eng::FieldVisitor& v) {
  field(v, "steeringWheelSpeed", steeringWheelSpeed);
  field(v, "maxAngle", maxAngle);
  field(v, "keepRotated", keepRotated);
  field(v, "rotationType", rotationType);
  field(v, "steeringWheelObject", steeringWheelObject);
  field(v, "numberOfTurns", numberOfTurns);
  field(v, "invertRotation", invertRotation);
  field(v, "steeringAssist", steeringAssist);
  field(v, "steeringLimit", steeringLimit);
  field(v, "useLerp", useLerp);
}

void FuelAdjustmentClass::visit(eng::FieldVisitor& v) {
  // The flag does not gate the fields after it. Capacity, starting fuel and consumption are
  // visited whatever its value, so the set of names stays the same for every instance.
  field(v, "infinityFuel", infinityFuel);
  field(v, "capacityInLiters", capacityInLiters);
  field(v, "startingFuel", startingFuel);
  field(v, "consumption", consumption);
}

// Passes the same four names as FrictionSWClass. They are told apart only by the record that holds
// them, so the names need to be unique within one record, not across records.
void FrictionFWClass::visit(eng::FieldVisitor& v) {
  field(v, "ExtremumSlip", ExtremumSlip);
  field(v, "ExtremumValue", ExtremumValue);
  field(v, "AsymptoteSlip", AsymptoteSlip);
  field(v, "AsymptoteValue", AsymptoteValue);
}

void FrictionSWClass::visit(eng::FieldVisitor& v) {
  field(v, "ExtremumSlip", ExtremumSlip);
  field(v, "ExtremumValue", ExtremumValue);
  field(v, "AsymptoteSlip", AsymptoteSlip);
  field(v, "AsymptoteValue", AsymptoteValue);
}

// These names start with a capital, unlike forwardFriction and sidewaysFriction in
// GroundFrictionSubClass. The strings differ by case, so the two spellings are not interchangeable
// for a visitor that compares names exactly.
void WheelFrictionClass::visit(eng::FieldVisitor& v) {
  field(v, "ForwardFriction", ForwardFriction);
  field(v, "SidewaysFriction", SidewaysFriction);
}

// Mixes two routes to the visitor: plain members go through eng::field, while wheelCollider and
// rendSKDmarks go through refs::reference. Keep each member on its own route when reordering or
// adding lines.
void WheelClass::visit(eng::FieldVisitor& v) {
  field(v, "wheelMesh", wheelMesh);
  reference(v, "wheelCollider", wheelCollider);
  field(v, "wheelDrive", wheelDrive);
  field(v, "wheelHandBrake", wheelHandBrake);
  field(v, "torqueFactor", torqueFactor);
  field(v, "skidMarkShift", skidMarkShift);
  field(v, "wheelPosition", wheelPosition);
  field(v, "wheelTurn", wheelTurn);
  field(v, "reverseTurn", reverseTurn);
  field(v, "angleFactor", angleFactor);
  // Both custom settings follow the flag that goes with them, yet neither flag is tested:
  // adjustCustomFriction and customBrandWidth are visited even when their flags are off, so values
  // entered earlier still reach the visitor.
  field(v, "useCustomFriction", useCustomFriction);
  field(v, "adjustCustomFriction", adjustCustomFriction);
  field(v, "useCustomBrandWidth", useCustomBrandWidth);
  field(v, "customBrandWidth", customBrandWidth);
  // From here on the wheel's position, RPM and skid values take the same path as the settings
  // above. No marker tells the visitor that they are a different kind of member.
  field(v, "wheelWorldPosition", wheelWorldPosition);
  reference(v, "rendSKDmarks", rendSKDmarks);
  field(v, "generateSkidBool", generateSkidBool);
  field(v, "wheelColliderRPM", wheelColliderRPM);
  field(v, "forwardSkid", forwardSkid);
  field(v, "sidewaysSkid", sidewaysSkid);
}

void VehicleWheelsClass::visit(eng::FieldVisitor& v) {
  field(v, "wheelMass", wheelMass);
  field(v, "differentialInfluence", differentialInfluence);
  field(v, "setFrictionByCode", setFrictionByCode);
  field(v, "defaultFriction", defaultFriction);
  // The four named wheels are separate members, and further ones go in extraWheels. Code that must
  // reach every wheel therefore has to handle both the four members and the list.
  field(v, "rightFrontWheel", rightFrontWheel);
  field(v, "leftFrontWheel", leftFrontWheel);
  field(v, "rightRearWheel", rightRearWheel);
  field(v, "leftRearWheel", leftRearWheel);
  field(v, "extraWheels", extraWheels);
}

void GroundFrictionSubClass::visit(eng::FieldVisitor& v) {
  field(v, "name", name);
  // The tag, the physic material and the terrain texture indices form a trio that recurs under the
  // same names in OtherGroundClass, GroundSoundsClass and DustParticleClass. Each record carries
  // its own copy of these fields, so a change to how a ground is described has to be repeated in
  // all four.
  field(v, "groundTag", groundTag);
  field(v, "physicMaterial", physicMaterial);
  field(v, "terrainTextureIndices", terrainTextureIndices);
  field(v, "forwardFriction", forwardFriction);
  field(v, "sidewaysFriction", sidewaysFriction);
  field(v, "torqueInThisGround", torqueInThisGround);
}

void GroundFrictionClass::visit(eng::FieldVisitor& v) {
  // The two standard values stand beside the grounds list instead of being an entry in it, so an
  // empty list still leaves both of them to visit.
  field(v, "standardForwardFriction", standardForwardFriction);
  field(v, "standardSideFriction", standardSideFriction);
  field(v, "grounds", grounds);
}

void OtherGroundClass::visit(eng::FieldVisitor& v) {
  field(v, "name", name);
  field(v, "groundTag", groundTag);
  field(v, "physicMaterial", physicMaterial);
  field(v, "terrainTextureIndices", terrainTextureIndices);
  field(v, "continuousMarking", continuousMarking);
  field(v, "color", color);
  field(v, "opacity", opacity);
}

void VehicleAISettings::visit(eng::FieldVisitor& v) {
  field(v, "_enableTheUseOfAI", _enableTheUseOfAI);
  field(v, "AIIsActive", AIIsActive);
  field(v, "_AIisInControl", _AIisInControl);
  field(v, "_AIVerticalInput", _AIVerticalInput);
  field(v, "_AIHorizontalInput", _AIHorizontalInput);
  field(v, "vehicleMaxSteerAngle", vehicleMaxSteerAngle);
}

void DeformMeshClass::visit(eng::FieldVisitor& v) {
  // The plural form from refs takes the whole list in one call, where refs::reference handles a
  // single member. The remaining numbers here are plain fields.
  references(v, "meshes", meshes);
  field(v, "hitDamage", hitDamage);
  field(v, "areaOfDeformation", areaOfDeformation);
  field(v, "warpToTheCenter", warpToTheCenter);
}

void VehicleDamageClass::visit(eng::FieldVisitor& v) {
  field(v, "enableDamage", enableDamage);
  field(v, "damageSupported", damageSupported);
  field(v, "affectTorque", affectTorque);
  field(v, "affectVolant", affectVolant);
  field(v, "deformMesh", deformMesh);
}

void VehicleSoundsClass::visit(eng::FieldVisitor& v) {
  field(v, "speedOfEngineSound", speedOfEngineSound);
  field(v, "volumeOfTheEngineSound", volumeOfTheEngineSound);
  field(v, "engineSound", engineSound);
  field(v, "blinkingSound", blinkingSound);
  field(v, "hornSound", hornSound);
  field(v, "reverseSirenSound", reverseSirenSound);
  field(v, "handBrakeSound", handBrakeSound);
  field(v, "collisionSounds", collisionSounds);
  field(v, "volumeCollisionSounds", volumeCollisionSounds);
  field(v, "wheelImpactSound", wheelImpactSound);
  field(v, "sensibilityWheelImpact", sensibilityWheelImpact);
  field(v, "volumeWheelImpact", volumeWheelImpact);
  field(v, "windSound", windSound);
  field(v, "sensibilityWindSound", sensibilityWindSound);
  field(v, "airBrakeSound", airBrakeSound);
  field(v, "volumeAirBrakeSound", volumeAirBrakeSound);
}

void GroundSoundsClass::visit(eng::FieldVisitor& v) {
  field(v, "name", name);
  field(v, "skiddingSound", skiddingSound);
  field(v, "volumeSkid", volumeSkid);
  field(v, "groundSound", groundSound);
  field(v, "volumeSound", volumeSound);
  field(v, "groundTag", groundTag);
  field(v, "physicMaterial", physicMaterial);
  field(v, "terrainTextureIndices", terrainTextureIndices);
}

void VehicleGroundSoundsClass::visit(eng::FieldVisitor& v) {
  // Same layout as GroundFrictionClass: the standard sound and volume are members of their own,
  // followed by a list of entries for particular grounds.
  field(v, "standardSkidSound", standardSkidSound);
  field(v, "standardSkidVolume", standardSkidVolume);
  field(v, "groundSounds", groundSounds);
}

void ExhaustSmokeClass::visit(eng::FieldVisitor& v) {
  // Goes through refs::reference, unlike criticalVelocity, which is a plain field of this entry.
  reference(v, "smoke", smoke);
  field(v, "criticalVelocity", criticalVelocity);
}

void VehicleParticlesClass::visit(eng::FieldVisitor& v) {
  // Does not short-circuit the method: damageSmoke and exhaustSmoke are visited with particles
  // switched off as well. Note that damageSmoke is a list passed to refs::references, while
  // exhaustSmoke goes through field.
  field(v, "enableParticles", enableParticles);
  references(v, "damageSmoke", damageSmoke);
  field(v, "exhaustSmoke", exhaustSmoke);
}

// Describes a ground with the same trio as the other ground records but has no name field, so an
// entry can't be looked up by name as theirs can.
void DustParticleClass::visit(eng::FieldVisitor& v) {
  field(v, "particleColor", particleColor);
  field(v, "criticalVelocity", criticalVelocity);
  field(v, "groundTag", groundTag);
  field(v, "physicMaterial", physicMaterial);
  field(v, "terrainTextureIndices", terrainTextureIndices);
  references(v, "wheelDustList", wheelDustList);
}

void VehicleSkidMarksClass::visit(eng::FieldVisitor& v) {
  field(v, "enableSkidMarks", enableSkidMarks);
  field(v, "maxTrailLength", maxTrailLength);
  field(v, "standardBrandWidth", standardBrandWidth);
  field(v, "sensibility", sensibility);
  // The visited name is spelled exactly like the member. Altering the string changes the name the
  // visitor receives, even if the member itself is left alone.
  field(v, "forwordSensibility", forwordSensibility);
  field(v, "standardOpacity", standardOpacity);
  field(v, "groundDistance", groundDistance);
  field(v, "standardColor", standardColor);
  field(v, "otherGround", otherGround);
  field(v, "normalMapIntensity", normalMapIntensity);
  field(v, "smoothness", smoothness);
  field(v, "metallic", metallic);
  field(v, "customMaterial", customMaterial);
}

// ---- Camera records.

void CameraTypeClass::visit(eng::FieldVisitor& v) {
  // The string keeps the leading underscore of the member, so a lookup for this entry must include
  // it.
  reference(v, "_camera", _camera);
  field(v, "rotationType", rotationType);
  field(v, "volume", volume);
  field(v, "internalCamera", internalCamera);
}

// Shares sensibility and the automatic movement fields with FirstPersonCameraSettingsClass, but
// the values are held separately in each record; tuning one camera style leaves the other
// untouched.
void ETSStyleCameraCameraSettingsClass::visit(eng::FieldVisitor& v) {
  field(v, "sensibility", sensibility);
  field(v, "ETS_CameraShift", ETS_CameraShift);
  field(v, "enableAutomaticMovement", enableAutomaticMovement);
  field(v, "displacementSpeed", displacementSpeed);
  field(v, "maxHorizontalDisplacement", maxHorizontalDisplacement);
  field(v, "maxVerticalDisplacement", maxVerticalDisplacement);
}

void FirstPersonCameraSettingsClass::visit(eng::FieldVisitor& v) {
  field(v, "sensibility", sensibility);
  field(v, "horizontalAngle", horizontalAngle);
  field(v, "verticalAngle", verticalAngle);
  field(v, "enableAutomaticMovement", enableAutomaticMovement);
  field(v, "displacementSpeed", displacementSpeed);
  field(v, "maxHorizontalDisplacement", maxHorizontalDisplacement);
  field(v, "maxVerticalDisplacement", maxVerticalDisplacement);
}

void FollowPlayerCameraSettingsClass::visit(eng::FieldVisitor& v) {
  field(v, "displacementSpeed", displacementSpeed);
  field(v, "customLookAt", customLookAt);
}

void OrbitalCameraSettingsClass::visit(eng::FieldVisitor& v) {
  field(v, "sensibility", sensibility);
  field(v, "speedScrool", speedScrool);
  field(v, "speedYAxis", speedYAxis);
  field(v, "minDistance", minDistance);
  field(v, "maxDistance", maxDistance);
  field(v, "invertRotationJoystick", invertRotationJoystick);
}

void LimitsMoveFixedCameraClass::visit(eng::FieldVisitor& v) {
  // The six bounds are visited whether or not limits are in use, and each minimum is passed
  // without being compared with its maximum.
  field(v, "useLimits", useLimits);
  field(v, "minPosX", minPosX);
  field(v, "maxPosX", maxPosX);
  field(v, "minPosY", minPosY);
  field(v, "maxPosY", maxPosY);
  field(v, "minPosZ", minPosZ);
  field(v, "maxPosZ", maxPosZ);
}

void FixedCameraSettingsClass::visit(eng::FieldVisitor& v) {
  field(v, "moveSpeed", moveSpeed);
  field(v, "freezeMovX", freezeMovX);
  field(v, "freezeMovY", freezeMovY);
  field(v, "freezeMovZ", freezeMovZ);
  field(v, "limits", limits);
  // VolantSettingsClass and CameraTypeClass use this same name for members of their own, so
  // rotationType means something only together with the record it belongs to.
  field(v, "rotationType", rotationType);
  field(v, "fixRotationX", fixRotationX);
  field(v, "fixRotationY", fixRotationY);
  field(v, "fixRotationZ", fixRotationZ);
}

void CameraSettingsClass::visit(eng::FieldVisitor& v) {
  field(v, "optionalTarget", optionalTarget);
  field(v, "setNearByCode", setNearByCode);
  // On Windows, windows.h defines near as an empty macro. If that header came in before this line,
  // the last argument would vanish while the string stayed intact, so keep it out of this
  // translation unit or undefine the macro first.
  field(v, "near", near);
  field(v, "impactTremor", impactTremor);
  field(v, "collilsionDetection", collilsionDetection);
  field(v, "setLayersAutomatically", setLayersAutomatically);
  // The five style-specific groups are visited one after another with no check of which style is
  // in use, so settings for idle styles are kept in the walk too.
  field(v, "ETS_StyleCamera", ETS_StyleCamera);
  field(v, "followPlayerCamera", followPlayerCamera);
  field(v, "firstPersonCamera", firstPersonCamera);
  field(v, "orbitalCamera", orbitalCamera);
  field(v, "fixedCamera", fixedCamera);
}

// The list of cameras and the settings are siblings: cameraSettings is visited once for the
// vehicle, not once per entry of vehicleCameras.
void VehicleCamerasClass::visit(eng::FieldVisitor& v) {
  field(v, "vehicleCameras", vehicleCameras);
  field(v, "cameraSettings", cameraSettings);
}

}  // namespace game

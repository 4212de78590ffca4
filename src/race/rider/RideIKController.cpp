/*
 * Translates a pose number into its name by array index, and registers the same names and the
 * component's fields for reflection. The list of poses therefore stands in three places: the enum,
 * the array here and the registration below. A new pose has to be added to all of them, and in the
 * array its position must equal its enum value.
 */
#include "race/rider/RideIKController.h"

#include "engine/core/Reflection.h"

namespace {
// The index is the enum value, so the order matters: Jetski is 4 and sits at index 4. The 40
// entries cover 0 to 39 without gaps. Inserting a name in the middle would shift every later pose
// onto its neighbour's name, and with it onto the wrong animator state.
const char* const kPoseNames[] = {
    "TPose", "SwimmingTube", "BananaBoat", "Dolphin", "Jetski", "Whale", "Surfboard", "Windsurfboard", "Jetpack",
    "Bathtub", "Shark", "Hovercraft", "AirMattress", "LifeguardSurfboard", "Speedboat", "Idle", "VintageCar",
    "Sleigh", "Rudolph", "Unicorn", "RaceCar", "SuperHero", "Car", "SkateBoard", "Scooter", "Tank",
    "RaceCarHarbour", "VintageCarHarbour", "SleighHarbour", "Tricycle", "BMX", "Bicycle", "AirPlane", "ArcadeCar",
    "MotorCycle", "MonsterTruck", "USATruck", "HarbourAmbulance", "Schoolbus", "Nascar"};
}

std::string RideIKController::GetCharacterPoseFromEnum(CharacterPose enumPose) {
    int i = static_cast<int>(enumPose);
    // Both ends are checked before indexing, since an enum variable can hold a number that has no
    // named value. A pose of 40 gives "40" and -1 gives "-1". The cast of the size keeps the
    // comparison between signed integers.
    if (i < 0 || i >= static_cast<int>(std::size(kPoseNames))) return std::to_string(i);
    return kPoseNames[i];
}

// Each pair here ties a name to its value directly, so unlike the array the order is free, but the
// spelling should match the array's.
ENG_REFLECT {
    eng::Reflection::Enum<CharacterPose>(
        "CharacterPose", rttr::value("TPose", CharacterPose::TPose), rttr::value("SwimmingTube", CharacterPose::SwimmingTube),
        rttr::value("BananaBoat", CharacterPose::BananaBoat), rttr::value("Dolphin", CharacterPose::Dolphin),
        rttr::value("Jetski", CharacterPose::Jetski), rttr::value("Whale", CharacterPose::Whale),
        rttr::value("Surfboard", CharacterPose::Surfboard), rttr::value("Windsurfboard", CharacterPose::Windsurfboard),
        rttr::value("Jetpack", CharacterPose::Jetpack), rttr::value("Bathtub", CharacterPose::Bathtub),
        rttr::value("Shark", CharacterPose::Shark), rttr::value("Hovercraft", CharacterPose::Hovercraft),
        rttr::value("AirMattress", CharacterPose::AirMattress),
        rttr::value("LifeguardSurfboard", CharacterPose::LifeguardSurfboard),
        rttr::value("Speedboat", CharacterPose::Speedboat), rttr::value("Idle", CharacterPose::Idle),
        rttr::value("VintageCar", CharacterPose::VintageCar), rttr::value("Sleigh", CharacterPose::Sleigh),
        rttr::value("Rudolph", CharacterPose::Rudolph), rttr::value("Unicorn", CharacterPose::Unicorn),
        rttr::value("RaceCar", CharacterPose::RaceCar), rttr::value("SuperHero", CharacterPose::SuperHero),
        rttr::value("Car", CharacterPose::Car), rttr::value("SkateBoard", CharacterPose::SkateBoard),
        rttr::value("Scooter", CharacterPose::Scooter), rttr::value("Tank", CharacterPose::Tank),
        rttr::value("RaceCarHarbour", CharacterPose::RaceCarHarbour),
        rttr::value("VintageCarHarbour", CharacterPose::VintageCarHarbour),
        rttr::value("SleighHarbour", CharacterPose::SleighHarbour), rttr::value("Tricycle", CharacterPose::Tricycle),
        rttr::value("BMX", CharacterPose::BMX), rttr::value("Bicycle", CharacterPose::Bicycle),
        rttr::value("AirPlane", CharacterPose::AirPlane), rttr::value("ArcadeCar", CharacterPose::ArcadeCar),
        rttr::value("MotorCycle", CharacterPose::MotorCycle), rttr::value("MonsterTruck", CharacterPose::MonsterTruck),
        rttr::value("USATruck", CharacterPose::USATruck),
        rttr::value("HarbourAmbulance", CharacterPose::HarbourAmbulance),
        rttr::value("Schoolbus", CharacterPose::Schoolbus), rttr::value("Nascar", CharacterPose::Nascar));
    eng::Reflect<RideIKController>("RideIKController")
        .Field("IKDynamics", &RideIKController::IKDynamics)
        .Field("IKCenterOfMass", &RideIKController::IKCenterOfMass)
        .Field("Pose", &RideIKController::Pose)
        .Field("BodyDynamics", &RideIKController::BodyDynamics)
        .Field("DynamicIKAnchors", &RideIKController::DynamicIKAnchors);
}

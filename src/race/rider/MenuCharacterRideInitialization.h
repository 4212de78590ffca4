#pragma once
// Builds the menu's rider (the selected character on the selected ride) when the menu scene loads
// and, once the launch splash is done, holds the scene switch until the rider is ready or its time
// limit has passed. The main menu waits on IsWaitingForCompletion before it routes the player.

#include <string>

#include "engine/core/Component.h"

class Player;
class SceneInitializer;

class MenuCharacterRideInitialization : public eng::Component {
public:
    static constexpr const char* MenuCharacterRideInitializationIdentifier = "MenuCharacterRideInitialization";
    static inline bool IsWaitingForCompletion = false;

    MenuCharacterRideInitialization() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<SceneInitializer> sceneInitializer;
    eng::Ref<Player> playerInstance;
    bool didFinishTryout = false;
    bool isWaitingForPlayerInit = false;
    // Counted on real time from the first waiting frame, so that neither a missing profile nor a
    // stopped clock can hold the menu.
    float waitForPlayerInitTimeLeft = 4.0f;

    void Complete();

    void Start() override;
    void Update() override;
    void OnDestroy() override { Complete(); }

private:
    // The profile's selection, or the sheet's fallback when the profile names none.
    static std::string CharacterToShow();
    static std::string RideToShow();
    bool completed = false;
};

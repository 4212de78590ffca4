#pragma once
// Placed in the start-up scene: once the profile, the social wrapper and the popup scene are there,
// logs in to Facebook again when the profile holds a login token, then removes itself.

#include <string>

#include "engine/core/Component.h"

class SocialLoginTrigger : public eng::Component {
public:
    std::string popupSceneName = "PopupScene";

    void Awake() override;
    void Start() override;
    void OnFacebookLoggedIn(bool success, const std::string& error);

private:
    eng::Routine StartRoutineSteps();
};

#pragma once
// Fireworks on a track: they sound each time their object is shown, and hide again on a retry.

#include <string>

#include "race/ResettableComponent.h"

class ResettableFireworks : public ResettableComponent {
public:
    std::string SoundEffect;
    void OnEnable() override;
    void ResetComponent() override { gameObject()->SetActive(false); }
};

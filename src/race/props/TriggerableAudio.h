#pragma once
// A trigger action that plays a sound effect while it runs.

#include <memory>
#include <string>
#include <vector>

#include "race/props/Triggerable.h"

namespace eng {
class PlayingSound;
}

class TriggerableAudio : public Triggerable {
public:
    // Sound-effect identifier.
    std::string Audio;

    void OnStart() override;
    void OnStop() override;

private:
    // Oldest first: overlapping runs of an always-ready action stop in the order they started.
    std::vector<std::shared_ptr<eng::PlayingSound>> playing;
};

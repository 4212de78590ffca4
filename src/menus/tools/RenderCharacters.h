#pragma once
// Development tool: photographs every character in its pose, one picture every 0.5 s.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

struct CharacterScriptable;

class RenderCharacters : public eng::Component {
public:
    std::vector<std::shared_ptr<CharacterScriptable>> Characters;
    std::vector<std::string> Poses;

    void MakeSnapShot(const std::string& name);
    void Start() override;

private:
    eng::Routine RenderRoutine();
};

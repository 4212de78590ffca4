#pragma once
// A character's data asset: its name, body type, object template and skin materials
// ("Player/Characters/" + identifier, a ".character.json" file).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneFile.h"

namespace eng {
class Material;
}

enum class BodyType { Male = 0, Female = 1, Mermaid = 2 };

struct CharacterScriptable {
    std::string Name;
    ::BodyType BodyType = ::BodyType::Female;
    std::shared_ptr<eng::TemplateAsset> Template;
    std::vector<std::shared_ptr<eng::Material>> Materials;
};

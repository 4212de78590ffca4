/*
 * Walks the character records in one routine, launched by Start: it creates each character from
 * its template, sets its materials and pose, asks for a picture under the record's name, waits
 * half a second and destroys the character before the next.
 */
#include "menus/tools/RenderCharacters.h"

#include "app/VeloraHash.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "engine/render/Shader.h"
#include "menus/tools/SnapShot.h"
#include "race/rider/Character.h"
#include "race/rider/CharacterScriptable.h"

void RenderCharacters::MakeSnapShot(const std::string& name) { SnapShot::Make("RenderCharacters", name); }

void RenderCharacters::Start() { StartRoutine(RenderRoutine()); }

eng::Routine RenderCharacters::RenderRoutine() {
    eng::Shader::SetGlobalVector(eng::Shader::NameOfID(VeloraHash::SHADER_UNIVERSALFLAME), eng::Vector4(0, 0.5f, 0, 0));
    for (size_t i = 0; i < Characters.size(); ++i) {
        // A shared copy keeps the record alive across the wait below, even if the list changes
        // meanwhile.
        const std::shared_ptr<CharacterScriptable> record = Characters[i];
        eng::SceneObject* instance = record && record->Template ? eng::Templates::Instantiate(*record->Template) : nullptr;
        if (Character* character = instance ? instance->GetComponent<Character>() : nullptr) {
            if (eng::SkinnedMeshRenderer* skin = character->Skin.Get()) skin->SetSharedMaterials(record->Materials);
            if (eng::Animator* animator = character->animator.Get()) {
                animator->SetLayerWeight(1, 0.0f);
                // Poses pairs with Characters by index; with five characters and three poses, the
                // last two are given none.
                if (i < Poses.size()) animator->Play(Poses[i]);
            }
        }
        // A missing record still takes its turn, with an empty picture name and the same wait.
        MakeSnapShot(record ? record->Name : std::string());
        co_await eng::WaitSeconds{0.5f};
        if (instance) eng::Engine::Get()->Destroy(instance);
    }
}

ENG_REFLECT {
    eng::Reflect<RenderCharacters>("RenderCharacters")
        .Field("Characters", &RenderCharacters::Characters)
        .Field("Poses", &RenderCharacters::Poses);
}

#pragma once
// The shared neon look of catalogue images: a data asset holding the neon material, and the switch
// between it and the ordinary interface material.

#include <concepts>
#include <memory>
#include <optional>

#include "app/SingletonScriptableObject.h"
#include "engine/ui/UiDrawList.h"

namespace eng {
class Graphic;
class Image;
class RawImage;
}  // namespace eng

// Loaded from a "<name>.uiextensions.json" resource: {"neonMaterial": {"name", "shader", "color",
// "texture", "floats"}}.
class UIExtensions : public SingletonScriptableObject<UIExtensions> {
public:
    std::shared_ptr<eng::UiMaterial> neonMaterial;

    // Neon when asked for, else the ordinary material remembered from the first image passed in.
    static void UpdateMaterialOnImage(eng::Image* image, bool neon);
    static void UpdateMaterialOnImage(eng::RawImage* image, bool neon);
    // Any override enumeration with a NEON value (the data sheet's MaterialOverrideType).
    template <typename E>
        requires std::is_enum_v<E> && requires { E::NEON; }
    static void UpdateMaterialOnImage(eng::Image* image, E overrideMaterialType) {
        UpdateMaterialOnImage(image, overrideMaterialType == E::NEON);
    }
    template <typename E>
        requires std::is_enum_v<E> && requires { E::NEON; }
    static void UpdateMaterialOnImage(eng::RawImage* image, E overrideMaterialType) {
        UpdateMaterialOnImage(image, overrideMaterialType == E::NEON);
    }

    // The remembered ordinary material; nullopt until the first image was passed in. A null material
    // is a valid answer: it is the toolkit's default interface material.
    static const std::optional<std::shared_ptr<eng::UiMaterial>>& originalUIMaterial() { return original_; }
    static void ResetStatics() {
        original_.reset();
        ResetInstance();
    }

private:
    static void Apply(eng::Graphic* graphic, bool neon);
    static inline std::optional<std::shared_ptr<eng::UiMaterial>> original_;
};

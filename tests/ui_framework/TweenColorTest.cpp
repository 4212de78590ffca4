/*
 * Checks which component the colour and opacity tweeners write to, and which value they write. An
 * object may carry several candidates, so the tests build combinations, start a tween and see that
 * one target changed while the others kept their colour. A tween begun with duration 0 applies its
 * end value at once, which lets these checks run without engine frames. Where a material is the
 * target, the renderer's own copy changes and the shared asset keeps its colour.
 */
#include <memory>

#include "UIFrameworkFixture.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "ui_framework/TweenColor.h"
#include "ui_framework/TweenUI.h"

using namespace MGGUI;

namespace {

// Compares channel by channel, so a failure names the channel. EXPECT_FLOAT_EQ allows the few
// last-place steps that interpolation can cost.
void ExpectColor(const eng::Color& a, const eng::Color& b) {
    EXPECT_FLOAT_EQ(a.r, b.r);
    EXPECT_FLOAT_EQ(a.g, b.g);
    EXPECT_FLOAT_EQ(a.b, b.b);
    EXPECT_FLOAT_EQ(a.a, b.a);
}

class TweenColorTest : public UIFrameworkTest {
protected:
    // Shared by the renderers a test creates. GoogleTest builds a new fixture for each test, so a
    // changed colour does not reach the next one.
    std::shared_ptr<eng::Material> asset = std::make_shared<eng::Material>("Tint");
    eng::MeshRenderer* AddRenderer(eng::SceneObject* go) {
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(asset);
        return r;
    }
};

}  // namespace

TEST_F(TweenColorTest, DrivesTheFirstPresentTargetAndReadsItBack) {
    // The target combinations. The two-component entries settle precedence: a material goes before
    // a light, and a canvas renderer before a sprite.
    enum class Has {
        CanvasRenderer,
        Material,
        Light,
        ChildCanvasRenderer,
        MaterialAndLight,
        Sprite,
        CanvasRendererAndSprite,
        Nothing
    };
    const eng::Color target(0.2f, 0.4f, 0.6f, 0.8f);
    for (Has has : {Has::CanvasRenderer, Has::Material, Has::Light, Has::ChildCanvasRenderer, Has::MaterialAndLight,
                    Has::Sprite, Has::CanvasRendererAndSprite, Has::Nothing}) {
        // Adds the case number to failure messages, since the same checks run for each
        // combination.
        SCOPED_TRACE(static_cast<int>(has));
        auto* go = Make("Tinted");
        eng::CanvasRenderer* cr = nullptr;
        eng::MeshRenderer* mr = nullptr;
        eng::Light* light = nullptr;
        eng::SpriteRenderer* sr = nullptr;
        if (has == Has::CanvasRenderer || has == Has::CanvasRendererAndSprite)
            cr = go->AddComponent<eng::CanvasRenderer>();
        // The canvas renderer sits on a child while the tween runs on the parent, so the target
        // has to be found below the object.
        if (has == Has::ChildCanvasRenderer) cr = Make("Child", go)->AddComponent<eng::CanvasRenderer>();
        if (has == Has::Sprite || has == Has::CanvasRendererAndSprite) sr = go->AddComponent<eng::SpriteRenderer>();
        if (has == Has::Material || has == Has::MaterialAndLight) mr = AddRenderer(go);
        if (has == Has::Light || has == Has::MaterialAndLight) light = go->AddComponent<eng::Light>();
        // Read before the tween begins, to show later that a light next to a material was left
        // alone.
        const eng::Color lightBefore = light ? light->color : eng::Color(0.0f);

        TweenColor* t = TweenColor::Begin(go, 0.0f, target);
        ASSERT_NE(t, nullptr);
        // The zero-length tween is already over, so it has switched itself off.
        EXPECT_FALSE(t->enabled());
        if (cr) ExpectColor(cr->GetColor(), target);
        if (has == Has::Material || has == Has::MaterialAndLight) ExpectColor(mr->material()->color, target);
        if (has == Has::Light) ExpectColor(light->color, target);
        if (has == Has::MaterialAndLight) ExpectColor(light->color, lightBefore);
        if (has == Has::Sprite) ExpectColor(sr->color, target);
        // The canvas renderer took the colour, so the sprite is still white.
        if (has == Has::CanvasRendererAndSprite) ExpectColor(sr->color, eng::Color(1.0f));
        // A sprite renderer is a renderer with a material too: the sprite's colour is what changes.
        if (sr) ExpectColor(sr->sharedMaterial()->color, eng::Color(1.0f));
        // Reading goes through the same choice of target as writing. With nothing to read, the
        // value is opaque black.
        ExpectColor(t->value(), has == Has::Nothing ? eng::Color(0.0f, 0.0f, 0.0f, 1.0f) : target);
        engine.DestroyImmediate(go);
    }
}

TEST_F(TweenColorTest, WritesTheRenderersOwnMaterialNotTheSharedAsset) {
    auto* go = Make("Prop");
    auto* r = AddRenderer(go);
    TweenColor::Begin(go, 0.0f, eng::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The asset stays white although the renderer now shows red. Writing to the asset would
    // recolour every other renderer that uses it.
    ExpectColor(asset->color, eng::Color(1.0f));
    ExpectColor(r->material()->color, eng::Color(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(TweenColorTest, LightIsOnExactlyWhileBrighterThanBlack) {
    struct Case {
        eng::Color c;
        bool on;
    };
    // The cases run in order on one light, so each starts from the state the one before left.
    // Channels of 0.004 and less leave the light off, while a single channel of 0.02 switches it
    // on.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, false},
        {{0.004f, 0.003f, 0.002f, 1.0f}, false},
        {{0.02f, 0.0f, 0.0f, 1.0f}, true},
        {{0.0f, 0.0f, 0.0f, 1.0f}, false},  // switched off again after being on
        {{0.0f, 0.0f, 1.0f, 0.0f}, true},   // alpha does not count
    };
    auto* go = Make("Lamp");
    auto* light = go->AddComponent<eng::Light>();
    auto* t = go->AddComponent<TweenColor>();
    for (const Case& k : cases) {
        t->SetColor(k.c);
        EXPECT_EQ(light->enabled(), k.on) << k.c.r << "," << k.c.g << "," << k.c.b;
    }
}

TEST_F(TweenColorTest, InterpolatesEachChannelAndClampsTheFactor) {
    auto* go = Make("Tinted");
    auto* cr = go->AddComponent<eng::CanvasRenderer>();
    auto* t = go->AddComponent<TweenColor>();
    t->from = eng::Color(0.0f, 1.0f, 0.0f, 0.0f);
    t->to = eng::Color(1.0f, 0.0f, 0.5f, 1.0f);
    t->Sample(0.25f, false);
    // A quarter of the way from 1 to 0 is 0.75 for green, and from 0 to 0.5 is 0.125 for blue.
    ExpectColor(cr->GetColor(), eng::Color(0.25f, 0.75f, 0.125f, 0.25f));
    t->animationCurve = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);  // overshoots to 2
    t->Sample(1.0f, true);
    // The curve turns 1 into 2. Unclamped, red would end at 2 and green at -1, but the colour
    // stops at its end value.
    ExpectColor(cr->GetColor(), t->to);
}

// Opacity tweeners fall back to the renderer's material when there is no canvas renderer or group.
TEST_F(TweenColorTest, AlphaTweenersFallBackToTheMaterial) {
    // Own puts the canvas component on the tweened object and Child puts it one level below. Both
    // have to be found by either tweener.
    enum class Has { Own, Material, OwnAndMaterial, Child, Nothing };
    // Runs the same cases for both tweeners: TweenAlphaCanvasGroup when true, TweenAlpha when
    // false.
    for (bool group : {false, true}) {
        for (Has has : {Has::Own, Has::Material, Has::OwnAndMaterial, Has::Child, Has::Nothing}) {
            SCOPED_TRACE(std::to_string(group) + "/" + std::to_string(static_cast<int>(has)));
            auto* go = Make("Faded");
            eng::MeshRenderer* mr = nullptr;
            eng::CanvasRenderer* cr = nullptr;
            eng::CanvasGroup* cg = nullptr;
            eng::SceneObject* owner = has == Has::Child ? Make("Child", go) : go;
            if (has != Has::Material && has != Has::Nothing) {
                if (group)
                    cg = owner->AddComponent<eng::CanvasGroup>();
                else
                    cr = owner->AddComponent<eng::CanvasRenderer>();
            }
            if (has == Has::Material || has == Has::OwnAndMaterial) {
                mr = AddRenderer(go);
                // The tint goes onto the asset before the tween begins, so that the renderer's own
                // copy starts with it. The test can then see that red, green and blue survive. It
                // is also set afresh in each round because the asset is shared between them.
                asset->color = eng::Color(0.1f, 0.2f, 0.3f, 1.0f);
            }
            float value = 0.0f;
            if (group)
                value = TweenAlphaCanvasGroup::Begin(go, 0.0f, 0.25f)->alpha();
            else
                value = TweenAlpha::Begin(go, 0.0f, 0.25f)->alpha();
            // With no target, the opacity reads as 1 whatever end value was asked for.
            EXPECT_FLOAT_EQ(value, has == Has::Nothing ? 1.0f : 0.25f);
            if (cr) {
                EXPECT_FLOAT_EQ(cr->GetAlpha(), 0.25f);
            }
            if (cg) {
                EXPECT_FLOAT_EQ(cg->GetAlpha(), 0.25f);
            }
            if (mr) {
                // The material's alpha moves only when it is the sole target. Next to a canvas
                // component it stays at 1.
                const eng::Color expect = has == Has::Material ? eng::Color(0.1f, 0.2f, 0.3f, 0.25f)
                                                               : eng::Color(0.1f, 0.2f, 0.3f, 1.0f);
                ExpectColor(mr->material()->color, expect);
                ExpectColor(asset->color, eng::Color(0.1f, 0.2f, 0.3f, 1.0f));
            }
            engine.DestroyImmediate(go);
        }
    }
}

// A sprite renderer on the object takes the opacity before any material; a canvas renderer or group
// still comes first. Only alpha changes.
TEST_F(TweenColorTest, AlphaTweenersDriveASpriteRenderersAlpha) {
    enum class Has { Sprite, OwnAndSprite };
    // A tint with different channels shows whether the tween touches more than alpha.
    const eng::Color tint(0.9f, 0.5f, 0.1f, 1.0f);
    for (bool group : {false, true}) {
        for (Has has : {Has::Sprite, Has::OwnAndSprite}) {
            SCOPED_TRACE(std::to_string(group) + "/" + std::to_string(static_cast<int>(has)));
            auto* go = Make("Pickup");
            auto* sr = go->AddComponent<eng::SpriteRenderer>();
            sr->color = tint;
            eng::CanvasRenderer* cr = nullptr;
            eng::CanvasGroup* cg = nullptr;
            if (has == Has::OwnAndSprite) {
                if (group)
                    cg = go->AddComponent<eng::CanvasGroup>();
                else
                    cr = go->AddComponent<eng::CanvasRenderer>();
            }
            float before = group ? go->AddComponent<TweenAlphaCanvasGroup>()->alpha()
                                 : go->AddComponent<TweenAlpha>()->alpha();
            // The tint's alpha and an untouched canvas component both read 1, so this holds for
            // either target.
            EXPECT_FLOAT_EQ(before, 1.0f);
            float value = group ? TweenAlphaCanvasGroup::Begin(go, 0.0f, 0.3f)->alpha()
                                : TweenAlpha::Begin(go, 0.0f, 0.3f)->alpha();
            EXPECT_FLOAT_EQ(value, 0.3f);
            if (has == Has::OwnAndSprite) {
                ExpectColor(sr->color, tint);
                EXPECT_FLOAT_EQ(group ? cg->GetAlpha() : cr->GetAlpha(), 0.3f);
            } else {
                // Only the last channel differs from the tint.
                ExpectColor(sr->color, eng::Color(tint.r, tint.g, tint.b, 0.3f));
            }
            ExpectColor(sr->sharedMaterial()->color, eng::Color(1.0f));
            engine.DestroyImmediate(go);
        }
    }
}

TEST_F(TweenColorTest, AlphaTweenOverTimeFadesTheSprite) {
    auto* go = Make("Sign");
    auto* sr = go->AddComponent<eng::SpriteRenderer>();
    // The sprite starts fully opaque, so the tween runs from 1 to 0. The duration of one second
    // keeps Begin from jumping to the end.
    TweenAlpha* t = TweenAlpha::Begin(go, 1.0f, 0.0f);
    ASSERT_NE(t, nullptr);
    // Sample applies a factor directly, with no frame run: 1 - 0.25 leaves 0.75.
    t->Sample(0.25f, false);
    EXPECT_FLOAT_EQ(sr->color.a, 0.75f);
    t->Sample(1.0f, true);
    EXPECT_FLOAT_EQ(sr->color.a, 0.0f);
}

/*
 * Shows a picture with two answers: Play goes back and opens the level editor, No Thanks just goes
 * back. The picture is requested when the screen appears and given up when it has disappeared or
 * is destroyed, with loadedImage recording whether one is held. The pack highlight effect is
 * switched off on appearing and on again after disappearing.
 */
#include "menus/creator/LevelEditorPromoViewController.h"

#include "app/ResourceLoader.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Texture2D.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "ui_framework/MGNavigationController.h"

bool LevelEditorPromoViewController::IdleNavigation() const {
    MGGUI::MGNavigationController* nav = NavigationController();
    return nav && !nav->IsInTransition();
}

void LevelEditorPromoViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    if (!loadedImage) {
        // The load may finish after the screen is gone, so the callback holds a checked reference
        // instead of a bare this.
        eng::Ref<LevelEditorPromoViewController> self(this);
        ResourceLoader::Instance()->Load<eng::Texture2D>(kImagePath, [self](const std::shared_ptr<eng::Texture2D>& t) {
            if (self) self->OnImageLoaded(t);
        });
    }
    PackHighlightEffect::SetHighlightEffect(false);
}

void LevelEditorPromoViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen(VLScreenNames::LevelEditorPromo);
}

void LevelEditorPromoViewController::OnImageLoaded(const std::shared_ptr<eng::Texture2D>& texture) {
    // A failed load leaves loadedImage empty, so the next appearance asks again.
    if (!texture) return;
    loadedImage = texture;
    if (eng::RawImage* image = imageLevelEditorPromo.Get()) image->SetTexture(texture);
}

void LevelEditorPromoViewController::ViewDidDisappear(bool animated) {
    MGViewController::ViewDidDisappear(animated);
    UnloadImage();
    PackHighlightEffect::SetHighlightEffect(true);
}

void LevelEditorPromoViewController::OnDestroy() {
    UnloadImage();
    MGViewController::OnDestroy();
}

// Runs from both ViewDidDisappear and OnDestroy; the second call finds loadedImage empty and
// returns. The image widget and the member let go of the texture before the loader is told to
// unload it.
void LevelEditorPromoViewController::UnloadImage() {
    if (!loadedImage) return;
    if (eng::RawImage* image = imageLevelEditorPromo.Get()) image->SetTexture(nullptr);
    loadedImage.reset();
    // At shutdown the loader may be gone before this screen, and Instance must not be asked for
    // then.
    if (ResourceLoader::Exists()) ResourceLoader::Instance()->Unload(kImagePath, false);
}

void LevelEditorPromoViewController::OnPlayClicked() {
    // Drops a second tap during the transition, which would otherwise go back twice and load the
    // editor again.
    if (!IdleNavigation()) return;
    Back();
    if (::PlayerData* p = GameController::PlayerData()) {
        // The empty track name makes the editor start a new level, so the profile has to be
        // changed before the scene loads.
        p->selectedLocalTrackName.clear();
        p->userCreatedSource = NavigateToType::LevelCreator_Create;
    }
    if (GameController::Exists()) GameController::Instance()->LoadGameEditorScene(true, true);
}

void LevelEditorPromoViewController::OnNoThanksClicked() {
    if (IdleNavigation()) Back();
}

ENG_REFLECT {
    using P = LevelEditorPromoViewController;
    eng::Reflect<P>("LevelEditorPromoViewController")
        .Base<MGGUI::MGViewController>()
        .Field("imageLevelEditorPromo", &P::imageLevelEditorPromo)
        .Method("OnPlayClicked", &P::OnPlayClicked)
        .Method("OnNoThanksClicked", &P::OnNoThanksClicked);
}

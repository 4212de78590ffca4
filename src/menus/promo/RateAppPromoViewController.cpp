/*
 * Runs the rating request screen and loads its picture for the showing. The picture is requested
 * as the screen starts to appear, arrives through a callback, and is given back when the screen
 * has disappeared or is destroyed. The rate button closes the screen and hands over to
 * RateAppView; the other button only closes it, and both need an idle navigation. The pack
 * highlight effect is off from appearing until disappearing.
 */
#include "menus/promo/RateAppPromoViewController.h"

#include "app/ResourceLoader.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Texture2D.h"
#include "menus/promo/RateAppView.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "ui_framework/MGNavigationController.h"

void RateAppPromoViewController::Awake() {
    MGViewController::Awake();
    iosSupportsNewRatingApp = RateAppView::IsNewRatingSupported();
    for (auto& o : androidOnlyObjects)
        if (eng::SceneObject* obj = o.Get()) obj->SetActive(true);
    for (auto& o : iosOnlyObjects)
        if (eng::SceneObject* obj = o.Get()) obj->SetActive(false);
}

bool RateAppPromoViewController::IdleNavigation() const {
    MGGUI::MGNavigationController* nav = NavigationController();
    return nav && !nav->IsInTransition();
}

void RateAppPromoViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // A picture still held is reused instead of being loaded again.
    if (!loadedImage) {
        UnloadImage();
        // The callback may run after the screen is destroyed, so it holds a Ref and tests it
        // rather than capturing this.
        eng::Ref<RateAppPromoViewController> self(this);
        ResourceLoader::Instance()->Load<eng::Texture2D>(kImagePath, [self](const std::shared_ptr<eng::Texture2D>& t) {
            if (self) self->OnImageLoaded(t);
        });
    }
    PackHighlightEffect::SetHighlightEffect(false);
}

void RateAppPromoViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen(VLScreenNames::RateAppPromo);
}

void RateAppPromoViewController::OnImageLoaded(const std::shared_ptr<eng::Texture2D>& texture) {
    // A picture that does not load leaves the scene's image as it was.
    if (!texture) return;
    loadedImage = texture;
    if (eng::RawImage* image = imageRateAppPromo.Get()) image->SetTexture(texture);
}

void RateAppPromoViewController::ViewDidDisappear(bool animated) {
    MGViewController::ViewDidDisappear(animated);
    UnloadImage();
    PackHighlightEffect::SetHighlightEffect(true);
}

void RateAppPromoViewController::OnDestroy() {
    UnloadImage();
    MGViewController::OnDestroy();
}

// Can run twice, as on disappearing and then on destruction: the second call finds loadedImage
// empty and returns. The image lets go of the texture first, then this screen's reference goes,
// and only then is the loader told to unload.
void RateAppPromoViewController::UnloadImage() {
    if (!loadedImage) return;
    if (eng::RawImage* image = imageRateAppPromo.Get()) image->SetTexture(nullptr);
    loadedImage.reset();
    // During teardown the loader may already be gone, and Instance is not called then.
    if (ResourceLoader::Exists()) ResourceLoader::Instance()->Unload(kImagePath, false);
}

void RateAppPromoViewController::OnPlayClicked() {
    if (!IdleNavigation()) return;
    Back();
    RateAppView::OpenRateAppView();
}

void RateAppPromoViewController::OnNoThanksClicked() {
    if (IdleNavigation()) Back();
}

ENG_REFLECT {
    using R = RateAppPromoViewController;
    eng::Reflect<R>("RateAppPromoViewController")
        .Base<MGGUI::MGViewController>()
        .Field("androidOnlyObjects", &R::androidOnlyObjects)
        .Field("iosOnlyObjects", &R::iosOnlyObjects)
        .Field("imageRateAppPromo", &R::imageRateAppPromo)
        .Method("OnPlayClicked", &R::OnPlayClicked)
        .Method("OnNoThanksClicked", &R::OnNoThanksClicked);
}

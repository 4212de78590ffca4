#pragma once
// The rating request the reward queue shows as the rate-the-app tease: the promotion picture is
// loaded while it shows; Rate opens the game's store page and marks the player as having rated.

#include <memory>
#include <vector>

#include "ui_framework/MGViewController.h"

namespace eng {
class RawImage;
class Texture2D;
}  // namespace eng

class RateAppPromoViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kImagePath = "GUI/rate_app_image";

    std::vector<eng::Ref<eng::SceneObject>> androidOnlyObjects, iosOnlyObjects;
    eng::Ref<eng::RawImage> imageRateAppPromo;
    std::shared_ptr<eng::Texture2D> loadedImage;
    bool iosSupportsNewRatingApp = false;

    void OnPlayClicked();
    void OnNoThanksClicked();

    void Awake() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void OnDestroy() override;

private:
    void OnImageLoaded(const std::shared_ptr<eng::Texture2D>& texture);
    void UnloadImage();
    bool IdleNavigation() const;
};

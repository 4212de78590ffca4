#pragma once
// The level editor's promotion screen, shown by the reward queue's editor tease: its picture is
// loaded while it shows; Play opens the editor on a new level.

#include <memory>

#include "ui_framework/MGViewController.h"

namespace eng {
class RawImage;
class Texture2D;
}  // namespace eng

class LevelEditorPromoViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kImagePath = "GUI/level_editor_image";

    eng::Ref<eng::RawImage> imageLevelEditorPromo;
    std::shared_ptr<eng::Texture2D> loadedImage;

    void OnPlayClicked();
    void OnNoThanksClicked();

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void OnDestroy() override;

private:
    void OnImageLoaded(const std::shared_ptr<eng::Texture2D>& texture);
    void UnloadImage();
    bool IdleNavigation() const;
};

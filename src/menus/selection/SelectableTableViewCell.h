#pragma once
// One reusable cell of the selection list: the row's picture and its locked, selected, exclusive
// and sale marks.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/VirtualList.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
class CellLockIcons;
class DataSelectable;
class SelectableTableViewHandler;

class SelectableTableViewCell : public eng::VirtualListCell {
public:
    static constexpr float kMinClickInterval = 0.2f;
    static constexpr float kLockedAlpha = 0.5f;

    eng::Ref<CellLockIcons> lockIcons;
    eng::Ref<eng::SceneObject> highlightEffectsContainer;
    eng::Ref<eng::Text> textExclusive;
    eng::Ref<eng::Image> mainImage;
    eng::Ref<eng::SceneObject> imageSelectedIndicator, onSaleBanner, imageAmountBanner, loadingspinnerObject;
    float minClickInterval = kMinClickInterval;
    // One for every cell of every list: the real time of the last accepted tap.
    static inline float lastClickTimeStamp = -1000.0f;

    void SetData(SelectableTableViewHandler* owner, const DataSelectable* selectable);
    void RefreshCellView() override;
    void OnCellClicked();
    const DataSelectable* cachedData() const { return cachedData_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateValues();
    void UpdateBackgroundImage(bool isPackCell);
    void UpdateImageAlpha(bool isPackCell, bool unlocked);

    SelectableTableViewHandler* owner_ = nullptr;
    const DataSelectable* cachedData_ = nullptr;
    eng::Vector2 originalSizeDelta{100.0f};
    // The picture last asked for; shared with its load, so a late one for an earlier row is dropped.
    std::shared_ptr<std::string> pendingPath_ = std::make_shared<std::string>();
};

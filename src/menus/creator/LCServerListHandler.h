#pragma once
// The level creator's two server lists, New and TopRated (twins that differ in the list they ask
// for and the source they store): fetching "ucl/list" with a 120 s cooldown, the offline view, and
// downloading a listed level to play.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/data/DateTime.h"
#include "engine/ui/VirtualList.h"
#include "profile/NavigateToType.h"
#include "tracks/creator/LevelCreatorCellData.h"
#include "tracks/creator/SharedLevelRecords.h"

namespace MGGUI {
class MGEffectsGroup;
}
namespace eng {
class Text;
class Image;
class Sprite;
}  // namespace eng
class LevelCreatorViewController;
class LCServerListHandler;

class LCServerListCell : public eng::VirtualListCell {
public:
    eng::Ref<eng::Text> textLevelName, textRatingsValue;
    eng::Ref<eng::Image> imageRatingsIcon;
    std::shared_ptr<eng::Sprite> iconLike, iconDislike;
    LevelCreatorCellData cachedData;
    LCServerListHandler* owner = nullptr;

    void SetData(LCServerListHandler* handler, const LevelCreatorCellData& row);
    void OnPlayButtonClicked();
};
class LCNewTableViewCell : public LCServerListCell {};
class LCTopRatedTableViewCell : public LCServerListCell {};

class LCServerListHandler : public eng::Component, public eng::IVirtualListDataSource {
public:
    static constexpr int C_ServerCooldownInSeconds = 120;

    eng::Ref<LevelCreatorViewController> levelCreatorViewController;
    std::string cellTemplate;
    eng::Ref<eng::VirtualList> list;
    float cellViewSize = 100.0f;
    eng::Ref<MGGUI::MGEffectsGroup> noInternetInEffect, noInternetOutEffect;
    eng::Ref<eng::SceneObject> loadingSpinner;
    std::vector<LevelCreatorCellData> cellData;
    eng::DateTime serverRetrieveTimeCooldown = eng::DateTime::MinValue();
    bool isDownloadingTrack = false;

    void OnPlayTrackClicked(const std::string& code);
    void OnViewWillDisappear();

    int GetNumberOfCells(eng::VirtualList& list) override;
    float GetCellViewSize(eng::VirtualList& list, int dataIndex) override;
    eng::VirtualListCell* GetCellView(eng::VirtualList& list, int dataIndex, int cellIndex) override;

    void OnEnable() override;

protected:
    // The twins set which list they ask for and which source a download stores.
    ListLevelRequest::ListRequestType listType_ = ListLevelRequest::ListRequestType::Unknown;
    NavigateToType source_ = NavigateToType::None;

private:
    eng::Routine LoadRoutine();
    eng::Routine OfflineViewRoutine();
    eng::Routine DownloadRoutine(std::string code);
    void SetSpinner(bool shown);
};

class LCNewTableViewHandler : public LCServerListHandler {
public:
    LCNewTableViewHandler() {
        listType_ = ListLevelRequest::ListRequestType::New;
        source_ = NavigateToType::LevelCreator_New;
    }
};

class LCTopRatedTableViewHandler : public LCServerListHandler {
public:
    LCTopRatedTableViewHandler() {
        listType_ = ListLevelRequest::ListRequestType::TopRated;
        source_ = NavigateToType::LevelCreator_TopRated;
    }
};

#pragma once
// The first scene's check that the main expansion file is present and readable; fetches it when
// missing, then loads "LaunchScene" alone.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ObbDownloader : public eng::Component {
public:
    bool LOGGING = true;
    eng::Ref<eng::SceneObject> RestartPopup;
    // Desktop builds run as on a device; true skips every platform call as in the editor.
    bool runsInEditor = false;

    void GetOBB();
    void OnClickedOkIsCorrupt();

    bool GotObb() const { return gotOBB; }
    bool WillDownloadObb() const { return willDownloadObb; }

    void Start() override;

private:
    eng::Routine StartRoutine_();
    eng::Routine FetchRoutine();
    void Info(const std::string& line) const;
    void ShowCorruptPopup();

    bool gotOBB = false;
    bool isLoadingObb = false;
    bool willDownloadObb = false;
    std::optional<std::string> expansionPath;
};

#pragma once
// Common base of screens and navigation controllers: the owning navigation controller and the transition flag.

#include "engine/core/Component.h"

namespace MGGUI {

class MGNavigationController;

class MGBaseViewController : public eng::Component {
public:
    bool IsInTransition() const { return isInTransition; }
    virtual void SetIsInTransition(bool value) { isInTransition = value; }
    // Default back action: pop this screen off its navigation controller.
    virtual void Back();

    MGNavigationController* NavigationController() const;
    void SetNavigationController(MGNavigationController* nc);

    // A destroyed screen or controller leaves every controller's stack, root and queue.
    void OnDestroy() override;

protected:
    bool isInTransition = false;

private:
    eng::Ref<eng::Component> navigationController_;
};

}  // namespace MGGUI

/*
 * Tests the block flag first, so a set flag silences both Escape and the hook; the hook is asked
 * only when Escape was not pressed.
 */
#include "ui_framework/MGBackPressHandler.h"

#include "engine/input/Input.h"

namespace MGGUI {

bool MGBackPressHandler::BlockBackFunctionality = false;
MGBackPressHandler::ExternalBackPressHandler MGBackPressHandler::didPressBackHandle;

bool MGBackPressHandler::DidPressBack() {
    if (BlockBackFunctionality) return false;
    if (eng::Input::GetKeyDown(eng::KeyCode::Escape)) return true;
    return didPressBackHandle ? didPressBackHandle() : false;
}

}  // namespace MGGUI

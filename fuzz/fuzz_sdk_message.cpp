// Feeds arbitrary payloads to every SDK message's raise step: nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "services/NubraTesselImplementationBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& names = NubraTesselImplementationBase::MessageNames();
    const std::string& name = names[data[0] % names.size()];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    eng::LogCapture quiet;
    // Raise steps that start the SDK would call the bridge; with no class registered they log and return.
    NubraTesselImplementationBase::DispatchMessage(name, text);
    NubraAdFinishedResponse r;
    ParseAdFinished(text, r);
    NubraErrorMessage e;
    ParseErrorMessage(text, e);
    return 0;
}

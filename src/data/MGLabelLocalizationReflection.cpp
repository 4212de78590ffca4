// Scene-file registration of the label components, apart from the JSON record headers: the engine's
// reflection header and its JSON record header both claim the name eng::Json.
#include "data/MGLabelLocalization.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

ENG_REFLECT {
    eng::Reflect<MGLabelLocalization>("MGLabelLocalization")
        .Field("key", &MGLabelLocalization::key)
        .Field("fontIndex", &MGLabelLocalization::fontIndex)
        .Field("maxCharacters", &MGLabelLocalization::maxCharacters)
        .Field("localizeAutomatically", &MGLabelLocalization::localizeAutomatically)
        .Field("forceUppercase", &MGLabelLocalization::forceUppercase)
        .Field("automagicallyGetTextComponent", &MGLabelLocalization::automagicallyGetTextComponent)
        .Field("text", &MGLabelLocalization::text)
        .Method("UpdateText", &MGLabelLocalization::UpdateText);
    eng::Reflection::Enum<CustomDataType>("CustomDataType", rttr::value("VERSION", CustomDataType::VERSION));
    eng::Reflect<MGLabelLocalizationCustomData>("MGLabelLocalizationCustomData")
        .Base<MGLabelLocalization>()
        .Field("customDataType", &MGLabelLocalizationCustomData::customDataType);
}

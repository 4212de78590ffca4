// Outside JSON through the tree parser and a record reader, with the limits; every accepted text
// must write back and read again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/data/JsonRecord.h"

namespace {

struct FuzzItem {
    std::string id;
    int amount = 0;
    std::vector<float> weights;
};
SP_JSON_FIELDS(FuzzItem, id, amount, weights)

struct FuzzRecord {
    int64_t ticks = 0;
    uint8_t small = 0;
    double d = 0;
    bool flag = false;
    std::optional<FuzzItem> extra;
    std::vector<FuzzItem> items;
    std::map<std::string, int> totals;
    eng::Json::Tree free;
};
SP_JSON_FIELDS(FuzzRecord, ticks, small, d, flag, extra, items, totals, free)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::JsonLimits limits{1u << 20, 32};

    eng::Json::Tree tree;
    std::string err;
    if (eng::Json::Parse(text, tree, &err, limits)) {
        std::string once = eng::Json::Dump(tree);
        eng::Json::Tree again;
        if (!eng::Json::Parse(once, again, &err, eng::JsonLimits{4u << 20, 32})) std::abort();
        if (eng::Json::Dump(again) != once) std::abort();
    } else if (err.empty()) {
        std::abort();  // a failure always says why
    }

    FuzzRecord rec;
    if (eng::Json::FromJson(text, rec, &err, limits)) {
        std::string once = eng::Json::ToJson(rec);
        FuzzRecord back;
        if (!eng::Json::FromJson(once, back, &err, eng::JsonLimits{4u << 20, 64})) std::abort();
        if (eng::Json::ToJson(back) != once) std::abort();
    } else if (err.empty()) {
        std::abort();
    }
    return 0;
}

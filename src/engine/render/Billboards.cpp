#include "engine/render/Billboards.h"

#include <algorithm>

namespace eng::Billboards {

namespace {
std::vector<BillboardSource*>& List() {
    static std::vector<BillboardSource*> list;
    return list;
}
}  // namespace

void Register(BillboardSource* s) {
    auto& l = List();
    if (std::find(l.begin(), l.end(), s) == l.end()) l.push_back(s);
}

void Unregister(BillboardSource* s) {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), s), l.end());
}

const std::vector<BillboardSource*>& sources() { return List(); }

}  // namespace eng::Billboards

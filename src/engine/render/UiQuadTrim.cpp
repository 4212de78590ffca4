#include "engine/render/UiQuadTrim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

void AlphaCoverage::Build(const Texture2D& t) {
    id_ = t.id();
    version_ = t.version();
    width_ = t.width();
    height_ = t.height();
    const auto w = static_cast<size_t>(width_) + 1;
    sum_.assign(w * (static_cast<size_t>(height_) + 1), 0);
    const std::uint8_t* px = t.pixels().data();
    for (int y = 0; y < height_; ++y) {
        std::uint32_t row = 0;
        for (int x = 0; x < width_; ++x) {
            row += px[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4 + 3] != 0;
            sum_[(static_cast<size_t>(y) + 1) * w + static_cast<size_t>(x) + 1] = sum_[static_cast<size_t>(y) * w + static_cast<size_t>(x) + 1] + row;
        }
    }
}

std::uint32_t AlphaCoverage::Count(int x0, int y0, int x1, int y1) const {
    const auto w = static_cast<size_t>(width_) + 1;
    auto s = [&](int x, int y) { return sum_[static_cast<size_t>(y) * w + static_cast<size_t>(x)]; };
    return s(x1 + 1, y1 + 1) - s(x0, y1 + 1) - s(x1 + 1, y0) + s(x0, y0);
}

bool AlphaCoverage::Tighten(int& x0, int& y0, int& x1, int& y1) const {
    if (Count(x0, y0, x1, y1) == 0) return false;
    // Each side moves in to the first column or row that holds a texel with alpha.
    auto first = [](int lo, int hi, auto&& any) {  // smallest c in lo..hi with any(c)
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (any(mid)) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    };
    auto last = [](int lo, int hi, auto&& any) {  // largest c in lo..hi with any(c)
        while (lo < hi) {
            int mid = hi - (hi - lo) / 2;
            if (any(mid)) lo = mid;
            else hi = mid - 1;
        }
        return lo;
    };
    const int ax0 = x0, ay0 = y0, ax1 = x1, ay1 = y1;
    x0 = first(ax0, ax1, [&](int c) { return Count(ax0, ay0, c, ay1) > 0; });
    x1 = last(ax0, ax1, [&](int c) { return Count(c, ay0, ax1, ay1) > 0; });
    y0 = first(ay0, ay1, [&](int r) { return Count(ax0, ay0, ax1, r) > 0; });
    y1 = last(ay0, ay1, [&](int r) { return Count(ax0, r, ax1, ay1) > 0; });
    return true;
}

namespace {
bool SameVertex(const UiDrawVertex& a, const UiDrawVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The texels a bilinear or point lookup between `lo` and `hi` (normalised) may read, along one axis of
// `size` texels; false when the lookups would wrap round to the far side.
bool TexelSpan(float lo, float hi, int size, bool clamp, int& first, int& last) {
    const float n = static_cast<float>(size);
    // A lookup at x reads texels floor(x - 0.5) and the one after; a little slack for rounding.
    first = static_cast<int>(std::floor(lo * n - 0.5f - 1e-3f));
    last = static_cast<int>(std::floor(hi * n - 0.5f + 1e-3f)) + 1;
    if (!clamp && (first < 0 || last > size - 1)) return false;
    first = std::clamp(first, 0, size - 1);
    last = std::clamp(last, 0, size - 1);
    return true;
}

// Where along one edge (0 at `a0`, 1 at `a1` in texture space) a lookup may read a texel from
// `first` to `last`: a texel shows a little past its own cell through bilinear filtering, and half a
// texel more is kept for rounding.
void VisibleSpan(float a0, float a1, int first, int last, int size, float& s0, float& s1) {
    const float n = static_cast<float>(size);
    float u0 = (static_cast<float>(first) - 1.0f) / n, u1 = (static_cast<float>(last) + 2.0f) / n;
    s0 = (u0 - a0) / (a1 - a0);
    s1 = (u1 - a0) / (a1 - a0);
    if (s0 > s1) std::swap(s0, s1);
    s0 = std::max(s0, 0.0f);
    s1 = std::min(s1, 1.0f);
}
}  // namespace

const AlphaCoverage* UiQuadTrimmer::CoverageOf(const Texture2D* t) {
    // Mipmaps blend texels from far off; a huge texture would cost more to look over than it saves.
    if (!t || t->filterMode == FilterMode::Trilinear || t->width() <= 0 || t->height() <= 0) return nullptr;
    if (static_cast<size_t>(t->width()) * static_cast<size_t>(t->height()) > 2048u * 2048u) return nullptr;
    if (t->pixels().size() != static_cast<size_t>(t->width()) * static_cast<size_t>(t->height()) * 4) return nullptr;
    Entry& e = coverage_[t->id()];
    if (!e.coverage.Matches(*t)) e.coverage.Build(*t);
    e.lastFrame = frame_;
    return &e.coverage;
}

bool UiQuadTrimmer::TrimQuad(const Texture2D& tex, const std::uint32_t idx[6], UiTrimStats* stats) {
    const UiDrawVertex* c[4] = {&out_[idx[0]], &out_[idx[1]], &out_[idx[2]], &out_[idx[4]]};
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&c[i]->color, &c[0]->color, sizeof(Color)) != 0 || c[i]->position.z != c[0]->position.z)
            return false;
    float xa = c[0]->position.x, ya = c[0]->position.y, xb = xa, yb = ya;
    for (const UiDrawVertex* v : c) {
        xa = std::min(xa, v->position.x), xb = std::max(xb, v->position.x);
        ya = std::min(ya, v->position.y), yb = std::max(yb, v->position.y);
    }
    if (!(xa < xb) || !(ya < yb)) return false;
    // Each corner of the rectangle once; the texture coordinates follow x and y alone.
    int seen = 0;
    float u[2] = {0, 0}, v[2] = {0, 0};
    for (const UiDrawVertex* p : c) {
        int ix = p->position.x == xa ? 0 : (p->position.x == xb ? 1 : -1);
        int iy = p->position.y == ya ? 0 : (p->position.y == yb ? 1 : -1);
        if (ix < 0 || iy < 0 || (seen & (1 << (ix + 2 * iy)))) return false;
        const int column = ix ? 0xA : 0x5, row = iy ? 0xC : 0x3;  // the corners sharing this x, this y
        if ((seen & column) != 0 && u[ix] != p->uv.x) return false;
        if ((seen & row) != 0 && v[iy] != p->uv.y) return false;
        u[ix] = p->uv.x;
        v[iy] = p->uv.y;
        seen |= 1 << (ix + 2 * iy);
    }
    if (u[0] == u[1] || v[0] == v[1]) return false;
    for (float t : {u[0], u[1], v[0], v[1]})
        if (!(t >= 0.0f && t <= 1.0f)) return false;
    const AlphaCoverage* cov = CoverageOf(&tex);
    if (!cov) return false;
    const bool clamp = tex.wrapMode == TextureWrapMode::Clamp;
    int x0, x1, y0, y1;
    if (!TexelSpan(std::min(u[0], u[1]), std::max(u[0], u[1]), cov->width(), clamp, x0, x1) ||
        !TexelSpan(std::min(v[0], v[1]), std::max(v[0], v[1]), cov->height(), clamp, y0, y1))
        return false;
    const double before = static_cast<double>(xb - xa) * static_cast<double>(yb - ya);
    if (stats) stats->areaBefore += before;
    if (!cov->Tighten(x0, y0, x1, y1)) {
        // Nothing shows: the quad shrinks to a point.
        for (int k = 0; k < 6; ++k) out_[idx[k]].position = c[0]->position;
        return true;
    }
    float sx0, sx1, sy0, sy1;
    VisibleSpan(u[0], u[1], x0, x1, cov->width(), sx0, sx1);
    VisibleSpan(v[0], v[1], y0, y1, cov->height(), sy0, sy1);
    if (stats) stats->areaAfter += before * std::max(0.0f, sx1 - sx0) * std::max(0.0f, sy1 - sy0);
    if (sx0 <= 0.0f && sx1 >= 1.0f && sy0 <= 0.0f && sy1 >= 1.0f) return false;
    // The edges move in; an edge that stays keeps its exact coordinates.
    auto move = [](float a, float b, float s) { return s <= 0.0f ? a : (s >= 1.0f ? b : a + (b - a) * s); };
    const float nx[2] = {move(xa, xb, sx0), move(xa, xb, sx1)}, ny[2] = {move(ya, yb, sy0), move(ya, yb, sy1)};
    const float nu[2] = {move(u[0], u[1], sx0), move(u[0], u[1], sx1)}, nv[2] = {move(v[0], v[1], sy0), move(v[0], v[1], sy1)};
    for (int k : {0, 1, 2, 4}) {
        UiDrawVertex& p = out_[idx[k]];
        const int ix = p.position.x == xa ? 0 : 1, iy = p.position.y == ya ? 0 : 1;
        p.position.x = nx[ix];
        p.position.y = ny[iy];
        p.uv = Vector2(nu[ix], nv[iy]);
    }
    // The stream form repeats two corners.
    out_[idx[3]] = out_[idx[2]];
    out_[idx[5]] = out_[idx[0]];
    return true;
}

const std::vector<UiDrawVertex>& UiQuadTrimmer::Trim(const UiDrawList& list, UiTrimStats* stats) {
    out_ = list.vertices;
    const size_t nv = out_.size();
    uses_.assign(nv, 0);
    for (std::uint32_t i : list.indices)
        if (i < nv && uses_[i] < 255) ++uses_[i];
    for (const UiDrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > list.indices.size()) continue;
        const Texture2D* tex = cmd.material && cmd.material->texture ? cmd.material->texture.get() : cmd.texture;
        if (!tex) continue;
        const std::uint32_t* ind = list.indices.data() + cmd.firstIndex;
        for (std::uint32_t q = 0; q + 6 <= cmd.indexCount; q += 6) {
            const std::uint32_t* k = ind + q;
            bool inRange = true;
            for (int j = 0; j < 6; ++j) inRange = inRange && k[j] < nv;
            if (!inRange) continue;
            // Two triangles (a b c) (c d a), sharing their corners or repeating them; drawn by no other.
            bool shared = k[3] == k[2] && k[5] == k[0] && k[0] != k[1] && k[0] != k[2] && k[0] != k[4] &&
                          k[1] != k[2] && k[1] != k[4] && k[2] != k[4] && uses_[k[0]] == 2 && uses_[k[2]] == 2 &&
                          uses_[k[1]] == 1 && uses_[k[4]] == 1;
            bool repeated = !shared && SameVertex(out_[k[3]], out_[k[2]]) && SameVertex(out_[k[5]], out_[k[0]]);
            for (int j = 0; j < 6 && repeated; ++j) {
                repeated = uses_[k[j]] == 1;
                for (int i = 0; i < j && repeated; ++i) repeated = k[i] != k[j];
            }
            if (!shared && !repeated) continue;
            if (stats) ++stats->quads;
            if (TrimQuad(*tex, k, stats) && stats) ++stats->trimmed;
        }
    }
    return out_;
}

void UiQuadTrimmer::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    std::erase_if(coverage_, [&](const auto& kv) { return kv.second.lastFrame + 600 < frame_; });
}

}  // namespace eng

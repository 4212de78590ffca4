#pragma once
// What Bullet keeps to itself about a quantized tree: where its nodes end, how it walks them, what it
// spans. Our own walks over a mesh's tree read these.

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>

namespace eng {

struct BvhParts : btQuantizedBvh {
    static int End(const btQuantizedBvh& t) { return t.*(&BvhParts::m_curNodeIndex); }
    static btTraversalMode Mode(const btQuantizedBvh& t) { return t.*(&BvhParts::m_traversalMode); }
    static const btVector3& Min(const btQuantizedBvh& t) { return t.*(&BvhParts::m_bvhAabbMin); }
    static const btVector3& Max(const btQuantizedBvh& t) { return t.*(&BvhParts::m_bvhAabbMax); }
};

}  // namespace eng

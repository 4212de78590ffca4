#pragma once
// A manifold's refresh as Bullet's own does it, operation for operation (internal): each point's world
// positions and distance from the two poses, its lifetime counted, then the points that drifted
// apart dropped in the same order. Inline, with the breaking threshold read once, where Bullet's
// calls out for it twice a point; any contact callback set takes Bullet's own.

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace eng {

inline void RefreshManifold(btPersistentManifold& m, const btTransform& trA, const btTransform& trB) {
    if (gContactProcessedCallback || gContactDestroyedCallback || gContactEndedCallback) {
        m.refreshContactPoints(trA, trB);
        return;
    }
    for (int i = m.getNumContacts() - 1; i >= 0; i--) {
        btManifoldPoint& p = m.getContactPoint(i);
        p.m_positionWorldOnA = trA(p.m_localPointA);
        p.m_positionWorldOnB = trB(p.m_localPointB);
        p.m_distance1 = (p.m_positionWorldOnA - p.m_positionWorldOnB).dot(p.m_normalWorldOnB);
        p.m_lifeTime++;
    }
    const btScalar threshold = m.getContactBreakingThreshold();
    for (int i = m.getNumContacts() - 1; i >= 0; i--) {
        btManifoldPoint& p = m.getContactPoint(i);
        if (!(p.m_distance1 <= threshold)) {
            m.removeContactPoint(i);
            continue;
        }
        btVector3 projectedPoint = p.m_positionWorldOnA - p.m_normalWorldOnB * p.m_distance1;
        btVector3 projectedDifference = p.m_positionWorldOnB - projectedPoint;
        btScalar distance2d = projectedDifference.dot(projectedDifference);
        if (distance2d > threshold * threshold) m.removeContactPoint(i);
    }
}

// What the manifold result's own refresh does: the manifold's first body takes the first pose.
inline void RefreshManifold(btPersistentManifold& m, const btManifoldResult& result) {
    if (!m.getNumContacts()) return;
    const btCollisionObject* body0 = result.getBody0Internal();
    const btCollisionObject* body1 = result.getBody1Internal();
    if (m.getBody0() != body0) {
        RefreshManifold(m, body1->getWorldTransform(), body0->getWorldTransform());
    } else {
        RefreshManifold(m, body0->getWorldTransform(), body1->getWorldTransform());
    }
}

}  // namespace eng

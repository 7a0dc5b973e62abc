// The engine's joint: one or more Bullet constraints between two bodies (a
// static actor or a null one is Bullet's fixed body), plus the upkeep that
// Bullet does not do itself, run after every sub-step (waking a sleeping
// partner, keeping a driven body awake, projection).
#pragma once

#include <memory>
#include <vector>

#include <BulletDynamics/Dynamics/btActionInterface.h>

#include "bullet/Convert.h"
#include "engine/NxJoint.h"

class Actor;
class Scene;

class Joint : public NxJoint {
public:
    ~Joint() override;

    // NxJoint
    NxJointType getType() const override { return desc->getType(); }
    NxScene& getScene() const override;
    void getActors(NxActor** actor1, NxActor** actor2) override;
    NxVec3 getGlobalAnchor() const override;
    NxVec3 getGlobalAxis() const override;
    void saveToDesc(NxJointDesc& out) const override;

    // The joint frame of side i (X: the axis, Y: the normal, origin: the
    // anchor) in the frame of body(i); in the world for the fixed body.
    const btTransform& frameInBody(int i) const { return frames[i]; }
    // The same frame in the world, as it is now.
    btTransform worldFrame(int i) const { return body(i).getWorldTransform() * frames[i]; }
    // The body of side i: the actor's body, or Bullet's fixed body for a
    // static actor or the world.
    btRigidBody& body(int i) const;
    Actor* actor(int i) const { return actors[i]; }

protected:
    // Copies the descriptor and works out both joint frames.
    Joint(Scene& scene, const NxJointDesc& desc);
    // Adds a constraint to the world; the joint owns it from now on.
    void add(std::unique_ptr<btTypedConstraint> constraint);
    // Called after every sub-step of the scene, after integration and before
    // Bullet's sleep update. The base wakes a sleeping body whose partner
    // moves.
    virtual void afterSubStep(btScalar h);
    // Keeps the dynamic bodies of the joint awake through this sub-step.
    void keepAwake();
    // Moves the bodies so that both anchors meet again when they are more
    // than `distance` apart (metres), sharing the move by inverse mass.
    void projectAnchors(btScalar distance);

private:
    class Upkeep;
    bool collisionEnabled() const { return (desc->jointFlags & NX_JF_COLLISION_ENABLED) != 0; }
    void ignoreStaticPartner(bool ignore);
    bool moving(int i);

    Scene& owner;
    std::unique_ptr<NxJointDesc> desc;
    Actor* actors[2];
    btTransform frames[2];
    btTransform lastKinematicPose[2];
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    std::unique_ptr<btActionInterface> upkeep;
};

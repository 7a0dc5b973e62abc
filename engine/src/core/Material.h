// Scene materials. Contacts combine the two shapes' materials by averaging:
// restitution always, static friction while the surfaces stick (tangential
// speed below kStickSpeed), dynamic friction while they slide.
#pragma once

#include "engine/NxScene.h"

class Material final : public NxMaterial {
public:
    Material(NxMaterialIndex index, const NxMaterialDesc& desc)
        : idx(index),
          restitution(desc.restitution),
          staticFriction(desc.staticFriction),
          dynamicFriction(desc.dynamicFriction) {}

    NxMaterialIndex getMaterialIndex() const override { return idx; }
    void setRestitution(NxReal r) override { restitution = r; }
    void setStaticFriction(NxReal f) override { staticFriction = f; }
    void setDynamicFriction(NxReal f) override { dynamicFriction = f; }
    NxReal getRestitution() const override { return restitution; }
    NxReal getStaticFriction() const override { return staticFriction; }
    NxReal getDynamicFriction() const override { return dynamicFriction; }

private:
    NxMaterialIndex idx;
    NxReal restitution, staticFriction, dynamicFriction;
};

// Tangential speed (m/s) below which a contact uses static friction.
constexpr NxReal kStickSpeed = 0.05f;

// Approach speed below which nothing bounces, whatever the restitution: m/s
// for contacts and linear joint limits, rad/s for angular limits. Slower
// approaches (a body rocking at rest, an edge settling, a domino toppling
// onto its neighbour) end at rest instead of with restitution; a dropped
// body meets the ground faster after 5 cm of fall.
constexpr NxReal kBounceSpeed = 1.0f;

// Installs the process-wide Bullet callback that combines materials per
// contact point. Collision objects opt in with CF_CUSTOM_MATERIAL_CALLBACK.
void InstallMaterialCombiner();

// The same for the swept contacts Bullet makes for fast bodies, which it adds
// without the callback: there the bodies' first shapes' materials combine
// (the sweep does not say which shape it hit), with dynamic friction.
class btPersistentManifold;
void CombineSweptContactMaterials(btPersistentManifold& manifold);

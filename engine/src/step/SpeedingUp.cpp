#include "step/SpeedingUp.h"

#include <algorithm>

#include "bullet/BodyQueries.h"

namespace {

// sqrt(v.v + w.I w / m) (m/s) for a free body of velocity v and angular
// velocity w (world).
btScalar MotionSpeed(const btRigidBody& body, const btVector3& v, const btVector3& w) {
    const btVector3 local = w * body.getWorldTransform().getBasis();  // w in the principal frame
    const btVector3& inverseInertia = body.getInvInertiaDiagLocal();
    btScalar turning = 0;  // w.I w, kg m^2/s^2
    for (int k = 0; k < 3; ++k)
        if (inverseInertia[k] > 0) turning += local[k] * local[k] / inverseInertia[k];
    return btSqrt(v.length2() + turning * body.getInvMass());
}

}  // namespace

void WatchSpeedingUp(btRigidBody& body, SlowSpell& spell, btScalar h) {
    // Bullet's timer runs while the body is slower than its thresholds, and
    // is zero from the sub-step it is not.
    if (!IsFreeBody(body) || !body.isActive() || body.getDeactivationTime() == 0) {
        spell.running = false;
        return;
    }
    const btVector3& velocity = body.getLinearVelocity();
    const btVector3& turn = body.getAngularVelocity();
    if (!spell.running) {
        spell = {.running = true, .velocity = velocity, .turn = turn};
        spell.lowest.fill(MotionSpeed(body, velocity, turn));
        return;
    }
    // The exponential average over the window, from sub-step to sub-step.
    const btScalar share = std::min(btScalar(1), h / kSpeedUpWindow);
    spell.velocity += (velocity - spell.velocity) * share;
    spell.turn += (turn - spell.turn) * share;
    const btScalar motion = MotionSpeed(body, spell.velocity, spell.turn);
    if (motion > *std::min_element(spell.lowest.begin(), spell.lowest.end()) + kSpeedUp) {
        body.setDeactivationTime(0);
        if (body.getActivationState() == WANTS_DEACTIVATION) body.setActivationState(ACTIVE_TAG);
        spell.lowest.fill(motion);  // the timer starts again from the motion now
        return;
    }
    spell.elapsed += h;
    if (spell.elapsed >= kSpeedUpWindow) {  // a new window takes the oldest one's place
        spell.elapsed -= kSpeedUpWindow;
        spell.window = (spell.window + 1) % kSpeedUpWindows;
        spell.lowest[size_t(spell.window)] = motion;
    } else {
        spell.lowest[size_t(spell.window)] = std::min(spell.lowest[size_t(spell.window)], motion);
    }
}

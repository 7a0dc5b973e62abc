// The degrees of freedom a joint locks, as rows of our own: anchor rows that
// keep side 1's anchor on side 0's anchor, line or plane, and orientation
// rows that keep the two axes together or the two frames aligned.
//
// Two things set them apart from a plain velocity constraint, and together
// they let a body go round a joint at the spin cap (100 rad/s) without the
// joint opening or braking it:
// - The velocity rows aim at the error as it will be at the end of the
//   sub-step. The integrator moves a centre in a straight line while it
//   turns the body exactly, so a body swinging about an anchor at w drifts
//   outwards by about r (w h)^2 / 2 every sub-step (0.1 m at 100 rad/s on
//   1.17 m), which a row that only cancels the present rate never sees. The
//   rows take that drift out, measured along side 0's axes as they will be
//   at the end of the sub-step, and scaled so that the velocity they leave
//   has, seen from the body's next position, the same speed along its path:
//   see getInfo2.
// - correctPositions, run after integration, takes back what is left of the
//   errors by moving the bodies (non-linear Gauss-Seidel on positions, as
//   Jolt's position steps do), leaving the velocities alone: the anchor
//   error by moving the centres, the orientation error by turning the bodies.
#pragma once

#include "bullet/Convert.h"

class Joint;

class LockedAxes final : public btTypedConstraint {
public:
    // Which anchor directions of side 0's joint frame are held (X: the axis).
    enum class Anchor {
        Point,  // all three: the anchors meet
        Line,   // Y and Z: side 1's anchor on the line along side 0's axis
        Plane,  // X: side 1's anchor in the plane normal to side 0's axis
    };
    // Which rotations are held.
    enum class Rotation {
        Free,   // none
        Axis,   // the two X axes stay together (turning about them is free)
        Frame,  // all three: the frames keep their relative orientation
    };

    LockedAxes(const Joint& joint, Anchor anchor, Rotation rotation);

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    // One position pass: moves the free, awake bodies' centres so that the
    // anchor error vanishes (shared by inverse mass), then turns them so that
    // the orientation error vanishes to first order (shared by inertia).
    void correctPositions();

private:
    struct Errors;
    // The errors at the given poses of the two bodies (centre-of-mass frames).
    Errors errorsAt(const btTransform& poseA, const btTransform& poseB) const;
    int linearRows() const;
    int angularRows() const;
    // The directions of the anchor rows (world, unit).
    void heldDirections(const Errors& now, const Errors& next, btVector3 held[3]) const;
    // Index of the k-th held anchor direction or rotation among side 0's axes.
    int linearAxis(int k) const;
    int angularAxis(int k) const;

    const Joint& joint;
    Anchor anchor;
    Rotation rotation;
};

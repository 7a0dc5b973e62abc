#include "bullet/BulletContract.h"

#include <cstring>

namespace BulletContract {

std::string VersionProblem(int version, bool doublePrecision) {
    std::string problem;
    if (version != kVerifiedVersion)
        problem = "Bullet " + std::to_string(version / 100) + "." + std::to_string(version % 100) +
                  " is not the version this engine was verified on (" + std::to_string(kVerifiedVersion / 100) + "." +
                  std::to_string(kVerifiedVersion % 100) +
                  "): the engine relies on internal fields and stages of Bullet that may differ";
    if (doublePrecision)
        problem +=
            std::string(problem.empty() ? "" : "; ") + "Bullet is built in double precision, the engine needs single";
    return problem;
}

std::string VersionProblem() { return VersionProblem(btGetVersion(), btIsDoublePrecision()); }

void InstallContactAddedHook(ContactAddedHook hook) { gContactAddedCallback = hook; }

void ReportContactsOf(btCollisionObject& object) {
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

void SetSleepDelay(btScalar seconds) { gDeactivationTime = seconds; }

int SolverIndex(const btCollisionObject& object) { return object.getCompanionId(); }

void SetSolverIndex(btCollisionObject& object, int index) { object.setCompanionId(index); }

btScalar ApartReach(const btBroadphasePair& pair) {
    btScalar reach;
    std::memcpy(&reach, &pair.m_internalTmpValue, sizeof reach);
    return reach;
}

void SetApartReach(btBroadphasePair& pair, btScalar reach) {
    pair.m_internalInfo1 = nullptr;  // the whole field, as Bullet makes it
    std::memcpy(&pair.m_internalTmpValue, &reach, sizeof reach);
}

}  // namespace BulletContract

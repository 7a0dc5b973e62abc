// Turning a vector about one coordinate axis. Each function turns `source` by
// minus `degrees` about its axis (clockwise seen from the axis's positive end)
// and writes the result into `destination`, which must not be `source`.
#pragma once

#include "model/ModelRecords.h"

VERT* RotateAboutZ(const VERT* source, VERT* destination, float degrees);
void RotateAboutY(const VERT* source, VERT* destination, float degrees);
void RotateAboutX(const VERT* source, VERT* destination, float degrees);

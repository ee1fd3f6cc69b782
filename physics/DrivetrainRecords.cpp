// Construction defaults of the drivetrain records, apart from the
// drivetrain itself so that a car record can be built without it.

#include "physics/Drivetrain.h"

EngineState::EngineState()
    : rpm(800.0f),
      heatFactor(1.0f),
      temperature(27.0f),
      stallRpm(400.0f),
      idleRpm(800.0f),
      maxRpm(5200.0f),
      engineInertia(2.0f) {}

Clutch::Clutch() : maxTorque(400.0f) {}

Gearbox::Gearbox() : gearCount(5), lowRangeExtra(1.72f) {
  ratios[GEAR_NEUTRAL] = 1e-8f;  // never 0: the drivetrain divides by the ratio
  ratios[1] = 13.7157f;
  ratios[2] = 8.1317f;
  ratios[3] = 5.0605f;
  ratios[4] = 3.49f;
  ratios[5] = 2.9665f;
  ratios[GEAR_REVERSE] = -16.5426f;
}

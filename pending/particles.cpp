// Placeholders for the particle system (ParticleSystem).

#include "pending/Pending.h"
#include "render/ParticleSystem.h"

void ParticleSystem::Init(Rasteriser* r) {
  PENDING_NOTICE("particle system");
  rasteriser = r;
  count = 0;
}

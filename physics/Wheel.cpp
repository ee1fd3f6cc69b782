// Construction, destruction and state copy of a wheel.

#include "physics/Wheel.h"

#include <new>

#include "physics/Curve.h"

Wheel::Wheel() {
  spinInertia = 0.01f;
  health = 1.0f;
  damperHealth = 1.0f;
  contacts = new (std::nothrow) ContactBuffer;
  bestContact = new (std::nothrow) ContactBuffer;
}

Wheel::~Wheel() {
  delete contacts;
  delete bestContact;
  delete slipCurve;
  delete sideSlipCurve;
}

void Wheel::CopyStateFrom(const WheelRecord& source) {
  Curve* const ownSlip = slipCurve;
  Curve* const ownSideSlip = sideSlipCurve;
  Wheel* const ownPartner = partner;
  ContactBuffer* const ownContacts = contacts;
  ContactBuffer* const ownBest = bestContact;
  static_cast<WheelRecord&>(*this) = source;
  slipCurve = ownSlip;
  sideSlipCurve = ownSideSlip;
  partner = ownPartner;
  contacts = ownContacts;
  bestContact = ownBest;
}

void LinkAxlePartners(Wheel* wheels, int32_t wheelCount) {
  for (int32_t i = 0; i + 1 < wheelCount; i += 2) {
    wheels[i].partner = &wheels[i + 1];
    wheels[i + 1].partner = &wheels[i];
  }
}

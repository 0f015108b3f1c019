#pragma once
#include "client/late_bound_object.h"

namespace pextor::bench {

using client::LateBoundObject;

// Average cost of one call, in microseconds, as a late-bound client pays it.
struct CallCosts {
  int propertyReads = 0;
  double propertyReadUs = 0;  // IsMoving: GetIDsOfNames once, then Invoke
  int linkConnects = 0;
  double linkConnectUs = 0;  // Link = True from disconnected (the disconnects not counted)
};

CallCosts MeasureCallCosts(const LateBoundObject& focuser, int propertyReads, int linkConnects);

}  // namespace pextor::bench

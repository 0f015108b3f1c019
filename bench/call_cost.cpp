/*
 * Averages the cost of two late-bound calls over many repeats, with the name lookups kept outside
 * the timed spans. Both counts must be above zero, as they are divisors. The last connect leaves
 * Link set to true for the caller.
 */
#include "call_cost.h"

#include <cstdint>

#include "simulator/monotonic_clock.h"

namespace pextor::bench {

CallCosts MeasureCallCosts(const LateBoundObject& focuser, int propertyReads, int linkConnects) {
  CallCosts costs{propertyReads, 0, linkConnects, 0};

  const DISPID isMoving = focuser.IdOf(L"IsMoving");
  (void)focuser.GetBool(isMoving);  // the first call may still set things up
  const std::int64_t readsStart = simulator::MonotonicMicroseconds();
  for (int i = 0; i < propertyReads; ++i) (void)focuser.GetBool(isMoving);
  costs.propertyReadUs = static_cast<double>(simulator::MonotonicMicroseconds() - readsStart) /
                         static_cast<double>(propertyReads);

  const DISPID link = focuser.IdOf(L"Link");
  // Summed round by round to leave out the disconnect before each connect: 500 rounds adding up to
  // 1,000,000 us give 2000 us a connect.
  std::int64_t connecting = 0;
  for (int i = 0; i < linkConnects; ++i) {
    focuser.Put(link, client::BoolArgument(false));
    const std::int64_t start = simulator::MonotonicMicroseconds();
    focuser.Put(link, client::BoolArgument(true));
    connecting += simulator::MonotonicMicroseconds() - start;
  }
  costs.linkConnectUs = static_cast<double>(connecting) / static_cast<double>(linkConnects);
  return costs;
}

}  // namespace pextor::bench

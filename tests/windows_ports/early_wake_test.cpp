#include "platform/windows/early_wake.h"

#include <chrono>

#include "tests/support/test_report.h"

namespace pextor::test {

namespace {
using std::chrono::microseconds;
}  // namespace

// The margin stays at its least while wakes come in time or late only now and then, follows
// wakes late again and again (1.5 times their lateness and a guard), stays within its most,
// and comes back once the late wakes are forgotten.
PEXTOR_TEST_CASE(early_wake_widens_the_spin_only_for_wakes_late_again_and_again) {
  EarlyWake wake(microseconds(1000), microseconds(10000));
  ok_eq(wake.Margin().count(), 1000LL);
  for (int i = 0; i < 31; ++i) wake.Woke(microseconds(-50));
  wake.Woke(microseconds(9000));  // one late wake in 32
  ok_eq(wake.Margin().count(), 1000LL);
  for (int i = 0; i < 4; ++i) wake.Woke(microseconds(2000));  // five late of the last 32
  ok_eq(wake.Margin().count(), 2000LL * 3 / 2 + 250);
  for (int i = 0; i < 8; ++i) wake.Woke(microseconds(20000));
  ok_eq(wake.Margin().count(), 10000LL);
  for (int i = 0; i < 32; ++i) wake.Woke(microseconds(100));
  ok_eq(wake.Margin().count(), 1000LL);
}

}  // namespace pextor::test

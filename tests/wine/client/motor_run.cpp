/*
 * Reduces logged controller calls to one motor run and judges its length. FirstMotorRun walks the
 * slice once in log order, and CheckMotorRan reports on the result at its caller's place in the
 * source. Times stay in microseconds; only the request comes in milliseconds.
 */
#include "motor_run.h"

#include <cstdio>
#include <string>

#include "tests/support/test_report.h"

namespace pextor::test {

MotorRun FirstMotorRun(const std::vector<simulator::LoggedCall>& calls) {
  MotorRun run;
  for (const simulator::LoggedCall& call : calls) {
    if (call.entryPoint == "PEXTOR_FocuserForward" || call.entryPoint == "PEXTOR_FocuserReverse") {
      // Only the first direction command sets the start; later ones just raise the count, which
      // CheckMotorRan then reports.
      if (run.directions++ == 0) run.startUs = call.microseconds;
    } else if ((call.entryPoint == "PEXTOR_FocuserOff" || call.entryPoint == "PEXTOR_Reset") &&
               run.startUs >= 0 && run.offUs < 0) {
      // Reached only for the first motor-off after a start: with Reset at 50, Forward at 100, Off
      // at 2100 and Reset at 2200, the run is 100 to 2100, switched off by PEXTOR_FocuserOff.
      run.offUs = call.microseconds;
      run.offBy = call.entryPoint;
    }
  }
  return run;
}

int CallsTo(const std::vector<simulator::LoggedCall>& calls, std::string_view entryPoint) {
  int count = 0;
  for (const simulator::LoggedCall& call : calls) count += call.entryPoint == entryPoint ? 1 : 0;
  return count;
}

void CheckMotorRan(const MotorRun& run, LONG askedMs, std::int64_t toleranceUs, const char* what,
                   std::source_location where) {
  const char* file = where.file_name();
  const int line = static_cast<int>(where.line());
  Report(run.directions == 1, file, line,
         std::string(what) + ": " + std::to_string(run.directions) +
             " direction commands, expected 1");
  // Without both times RanUs would subtract a -1 placeholder, so the length is not judged.
  if (!Report(run.Complete(), file, line, std::string(what) + ": the motor was not switched off")) {
    return;
  }
  // Widened before multiplying, because a 32-bit LONG would overflow above 2147483 ms.
  const std::int64_t askedUs = std::int64_t{askedMs} * 1000;
  std::printf("%s: motor ran %.3f ms of %ld, until %s\n", what,
              static_cast<double>(run.RanUs()) / 1000.0, static_cast<long>(askedMs),
              run.offBy.c_str());
  Report(run.RanUs() >= askedUs && run.RanUs() <= askedUs + toleranceUs, file, line,
         std::string(what) + ": the motor ran " + std::to_string(run.RanUs()) + " us, expected " +
             std::to_string(askedUs) + " to " + std::to_string(askedUs + toleranceUs));
}

}  // namespace pextor::test

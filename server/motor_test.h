#pragma once
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/driver_session.h"
#include "launcher/options.h"

namespace pextor::alpaca {

// The motor test of PEXTOR Focuser Setup, started from the setup page: the same steps and
// words (launcher/setup_steps.h), run on a thread of its own through a driver session of
// its own, so the server's thread keeps serving while the test's Moves wait. Its lines come
// back to the server's thread through executor; every member is for that thread only.
class MotorTest {
 public:
  using MakeSession = std::function<std::unique_ptr<launcher::DriverSession>()>;
  MotorTest(boost::asio::any_io_executor executor, MakeSession makeSession);
  ~MotorTest();
  MotorTest(const MotorTest&) = delete;
  MotorTest& operator=(const MotorTest&) = delete;

  // False (and nothing started) while a test runs. options: as stored now, for the test's
  // words and waits.
  bool Start(launcher::DriverOptions options);
  bool Running() const { return running_; }
  // The lines of the last test, so far.
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  boost::asio::any_io_executor executor_;
  MakeSession makeSession_;
  bool running_ = false;
  std::vector<std::string> lines_;
  // Shared with the test's thread: the lines it posts are dropped once the test is gone.
  std::shared_ptr<MotorTest*> self_;
  boost::asio::thread_pool thread_{1};
};

}  // namespace pextor::alpaca

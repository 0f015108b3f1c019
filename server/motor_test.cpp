/*
 * Runs the motor test on a pool thread and posts its lines and its end to the executor. lines_,
 * running_ and the pointer in self_ are touched only there, so they need no lock.
 */
#include "server/motor_test.h"

#include <boost/asio/post.hpp>

#include "launcher/setup_steps.h"

namespace pextor::alpaca {

MotorTest::MotorTest(boost::asio::any_io_executor executor, MakeSession makeSession)
    : executor_(std::move(executor)),
      makeSession_(std::move(makeSession)),
      self_(std::make_shared<MotorTest*>(this)) {}

MotorTest::~MotorTest() {
  *self_ = nullptr;
  // Waits for a running test to end; what it still posts finds the null pointer.
  thread_.join();
}

bool MotorTest::Start(launcher::DriverOptions options) {
  if (running_) return false;
  running_ = true;
  lines_.clear();
  // Captures copies and no this, as posted work may outlive the object.
  boost::asio::post(thread_, [executor = executor_, make = makeSession_, self = self_,
                              options = std::move(options)] {
    const auto say = [&](const std::string& line) {
      boost::asio::post(executor, [self, line] {
        if (*self != nullptr) (*self)->lines_.push_back(line);
      });
    };
    try {
      const std::unique_ptr<launcher::DriverSession> session = make();
      if (launcher::CreateDriver(*session, say)) launcher::RunMotorTest(*session, options, say);
    } catch (const std::exception& failure) {
      say(std::string("The motor test stopped: ") + failure.what());
    }
    // Posted after the last line, so on the server's single thread Running turns false only once
    // all lines are in.
    boost::asio::post(executor, [self] {
      if (*self != nullptr) (*self)->running_ = false;
    });
  });
  return true;
}

}  // namespace pextor::alpaca

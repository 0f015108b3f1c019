// The Focuser's absolute position: the members that read or set it, and what a connect does
// with it. The Move to a target is in focuser.cpp, beside the relative Move it shares.
#include <cctype>
#include <memory>

#include "driver/focuser.h"
#include "driver/position_errors.h"
#include "driver/position_run.h"
#include "platform/error_constants.h"
#include "platform/user_locale.h"

namespace pextor {

namespace ec = ErrorConstants;

namespace {

constexpr std::int32_t kMaxIncrement = 1000;
constexpr std::int32_t kMaxStep = 1000;

// Action names are compared without regard to case, as the interface asks.
bool SameActionName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string_view CertaintyText(position::Certainty certainty) {
  switch (certainty) {
    case position::Certainty::Sure:
      break;
    case position::Certainty::NeverSet:
      return "never set";
    case position::Certainty::MoveDidNotEnd:
      return "uncertain: a move did not end normally";
  }
  return "sure";
}

}  // namespace

Bool16 Focuser::Absolute() const { return ToBool16(m_Position->On()); }

std::int32_t Focuser::MaxIncrement() const {
  return m_Position->On() ? m_Position->Travel("Property Get MaxIncrement") : kMaxIncrement;
}

std::int32_t Focuser::MaxStep() const {
  return m_Position->On() ? m_Position->Travel("Property Get MaxStep") : kMaxStep;
}

std::int32_t Focuser::Position() const {
  if (!m_Position->On()) throw ec::NotImplemented("Property Get Position");
  return CurrentPosition("Property Get Position");
}

std::int32_t Focuser::CurrentPosition(std::string_view memberText) const {
  const std::shared_ptr<MotorRun> running = m_Gate.Running();
  if (running && running->Moving() && running->Planned().tracked) {
    return running->Planned().tracked->After(running->RunSoFar());
  }
  return m_Position->Read(m_Position->Travel(memberText)).position;
}

StringList Focuser::SupportedActions() const {
  if (!m_Position->On()) return StringList({});
  return StringList({std::string(position::ActionSetPosition)});
}

std::string Focuser::Action(std::string_view ActionName, std::string_view ActionParameters) {
  if (SameActionName(ActionName, position::ActionSetPosition) && m_Position->On()) {
    return SetPosition(ActionParameters);
  }
  throw ec::ActionNotImplemented(ActionName);
}

std::string Focuser::SetPosition(std::string_view parameter) {
  const std::string member = "Method Action \"" + std::string(position::ActionSetPosition) + "\"";
  // The estimate of a running move is the run's: setting it under the run would be lost.
  if (m_Gate.MotorRunning() || m_Gate.Current() == MotorGate::Activity::Move) {
    throw ec::Refused(member, ec::MsgMoveInProgress);
  }
  const std::int32_t travel = m_Position->Travel(member);
  const std::optional<std::int32_t> n = position::WholeNumber32(parameter, UserDecimalSeparator());
  if (!n || *n < 0 || *n > travel) throw position::PositionOutOfRange(parameter, travel);
  m_Position->Set(*n);
  m_Controller->Remark("position set: " + std::to_string(*n));
  return std::to_string(*n);
}

bool Focuser::CheckPositionForConnect(std::string_view memberText) {
  if (!m_Position->On()) return false;
  m_Position->Travel(memberText);
  return true;
}

void Focuser::TakeOverPositionAtConnect() noexcept {
  try {
    const bool unfinished = m_Position->TakeOverUnfinishedMove();
    const std::int32_t travel = m_Position->Travel("Method Connect");
    const position::Estimate estimate = m_Position->Read(travel);
    if (unfinished) {
      m_Controller->Remark(
          "position uncertain: the last move did not end normally (the program that made it "
          "ended during it); the estimate is from before it");
    }
    m_Controller->Remark("position at connect: " + std::to_string(estimate.position) + " of " +
                         std::to_string(travel) + " ms, " +
                         std::string(CertaintyText(estimate.certainty)));
  } catch (...) {
    // The connect has succeeded; the store's failure shows at the next Position or Move.
  }
}

}  // namespace pextor

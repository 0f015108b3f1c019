#include "launcher/win32/late_bound_session.h"

#include <utility>

#include "launcher/win32/ok_button_watch.h"

namespace pextor::launcher {
namespace {

// The client helper's failure as the launcher's steps take it.
template <typename Call>
void Translated(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const client::CallFailed& failed) {
    throw DriverCallError(static_cast<std::int32_t>(failed.Result()), failed.Description());
  }
}

}  // namespace

void LateBoundSession::Create() {
  Translated([this] { m_Driver.emplace(client::LateBoundObject::Create(L"PEXTOR.Focuser")); });
}

const client::LateBoundObject& LateBoundSession::Driver() const {
  // The steps create the driver before they call it.
  if (!m_Driver) throw DriverCallError(static_cast<std::int32_t>(E_UNEXPECTED), "");
  return *m_Driver;
}

void LateBoundSession::SetupDialog() {
  const OkButtonWatch watch(m_ClosedWithOk);
  Translated([this] { Driver().Call(L"SetupDialog"); });
}

void LateBoundSession::Link(bool connect) {
  Translated([&] { Driver().Put(L"Link", client::BoolArgument(connect)); });
}

void LateBoundSession::Move(std::int32_t steps) {
  Translated([&] { Driver().Call(L"Move", client::Int32Argument(steps)); });
}

}  // namespace pextor::launcher

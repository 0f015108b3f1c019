#include "driver/shared_connection.h"

#include <type_traits>

namespace pextor {
namespace {

// Constant-initialised and without a destructor, as the process's motor gate.
static_assert(std::is_trivially_destructible_v<SharedConnection>);
constinit SharedConnection processConnection;

}  // namespace

SharedConnection& SharedConnection::OfProcess() noexcept { return processConnection; }

}  // namespace pextor

/*
 * Builds the Alpaca server around one Focuser and decides where it listens and who may connect.
 * Construction wires the router to the device API and the setup pages and gives it the access
 * rules; Start then has Bind open the HTTP listener and discovery. The setup pages call back into
 * ChangeChoices, which stores the new choices, replaces the router's rules and binds again when
 * network access has changed. choices_ holds what this run uses, so Serving and Bind read from it
 * and not from the profile.
 */
#include "server/alpaca_server.h"

#include <boost/asio/ip/address_v4.hpp>

#include "platform/error_constants.h"
#include "platform/error_record.h"
#include "product_identity.h"

namespace pextor::alpaca {
namespace {

namespace id = ProductIdentity;
namespace ip = boost::asio::ip;

std::string VersionText() {
  return std::to_string(id::Major) + "." + std::to_string(id::Minor) + "." +
         std::to_string(id::Revision);
}

ServerDescription Describe(DriverPorts& ports, std::string (*makeId)()) {
  std::string uniqueId;
  try {
    uniqueId = KeptUniqueId(*ports.CreateProfileStore(), makeId);
  } catch (const ErrorRecord&) {
    // Without a profile the id lasts this run only: better than none.
    uniqueId = makeId();
  }
  return ServerDescription{"PEXTOR Alpaca Server",
                           std::string(id::Maker),
                           VersionText(),
                           "",
                           std::string(id::Description),
                           uniqueId};
}

ip::address Where(bool networkAccess) {
  return networkAccess ? ip::address(ip::address_v4::any())
                       : ip::address(ip::address_v4::loopback());
}

}  // namespace

SetupDialogResult AlpacaServer::NoSetupDialog::ShowSetupDialog(std::string_view) {
  throw ErrorConstants::NotImplemented("Method SetupDialog");
}

// The members are set up in the order the header declares them, not the order written here.
// surroundings_ and choices_ must stay first: the parameters are moved from, and later members
// draw on these two.
AlpacaServer::AlpacaServer(boost::asio::io_context& io, Surroundings surroundings,
                           ServerChoices choices)
    : surroundings_(std::move(surroundings)),
      choices_(std::move(choices)),
      focuser_(surroundings_.ports, noDialog_, Focuser::MoveReturn::OnceRunning),
      api_(focuser_, io.get_executor()),
      motorTest_(io.get_executor(),
                 [this] {
                   return std::make_unique<FocuserSession>(surroundings_.ports,
                                                           surroundings_.findLibrary);
                 }),
      setup_(
          SetupPages::Surroundings{
              surroundings_.ports, surroundings_.identity, [this] { return Serving(); },
              [this](const ServerChoices& changed) { return ChangeChoices(changed); }, motorTest_},
          NewGuid()),
      router_(api_, setup_, Describe(surroundings_.ports, surroundings_.makeId), recent_),
      listener_(io, router_, surroundings_.limits),
      discovery_(io, choices_.port) {
  router_.SetAccess(AccessRules(choices_.networkAccess, choices_.allowed));
}

AlpacaServer::~AlpacaServer() {
  try {
    // A Halt first: the driver's own disconnect would let an asynchronous move run to its end.
    if (focuser_.IsMoving() != 0) focuser_.Halt();
    if (focuser_.Connected() != 0) focuser_.Disconnect();
  } catch (const ErrorRecord&) {
    // Nobody is left to tell; the disconnect sent the motor off first.
  }
}

std::optional<std::string> AlpacaServer::Start() { return Bind(choices_.networkAccess); }

std::optional<std::string> AlpacaServer::Bind(bool networkAccess) {
  const ip::address where = Where(networkAccess);
  if (const auto error = listener_.Listen({where, choices_.port})) {
    return "PEXTOR Alpaca Server cannot serve on " + where.to_string() + " port " +
           std::to_string(choices_.port) + ": " + error.message() +
           ". Another program may be using the port: close it, or choose another port "
           "(--port N).";
  }
  // A discovery failure is only logged and Bind still succeeds, whereas a listener failure returns
  // before discovery is tried.
  if (const auto error = discovery_.Listen({where, choices_.discoveryPort})) {
    recent_.Error("Discovery is off: UDP port " + std::to_string(choices_.discoveryPort) +
                  " cannot be used: " + error.message() + ".");
  }
  return std::nullopt;
}

std::vector<std::string> AlpacaServer::ChangeChoices(const ServerChoices& changed) {
  std::vector<std::string> said;
  // A profile that cannot be written does not stop the change: it still applies to this run.
  try {
    StoreChoices(*surroundings_.ports.CreateProfileStore(), changed);
    said.push_back("The server's choices are stored.");
  } catch (const ErrorRecord& error) {
    said.push_back("The server's choices could not be stored: " + error.Description());
  }
  // Compared before choices_ is overwritten, as the two would be equal afterwards.
  const bool rebind = changed.networkAccess != choices_.networkAccess;
  const ServerChoices before = choices_;
  choices_.networkAccess = changed.networkAccess;
  choices_.allowed = changed.allowed;
  // Needed without a rebind too, as when only the allow list has changed.
  router_.SetAccess(AccessRules(choices_.networkAccess, choices_.allowed));
  if (rebind) {
    if (const std::optional<std::string> failure = Bind(choices_.networkAccess)) {
      said.push_back(*failure);
      // The running choices go back as a whole, allow list included, and the rules are rebuilt
      // from them before the old address is bound again.
      choices_ = before;
      router_.SetAccess(AccessRules(choices_.networkAccess, choices_.allowed));
      Bind(choices_.networkAccess);
    } else {
      said.push_back(choices_.networkAccess ? "Other computers may connect now."
                                            : "Only programs on this computer may connect now.");
    }
  }
  // choices_ keeps the ports in use, since the listener and discovery still work with them. With
  // 11111 running and 11112 chosen, the note appears and Serving goes on reporting 11111.
  if (changed.port != choices_.port || changed.discoveryPort != choices_.discoveryPort) {
    said.push_back("The new port is used from the server's next start.");
  }
  return said;
}

ServingInfo AlpacaServer::Serving() const {
  return ServingInfo{Where(choices_.networkAccess).to_string(), choices_.port,
                     choices_.discoveryPort, choices_.networkAccess, choices_.allowed};
}

}  // namespace pextor::alpaca

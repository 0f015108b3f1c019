/*
 * Keeps the server's choices as texts in the driver's profile and checks the texts they are made
 * from. PortOfText serves both the profile and the command line, and AllowListOfText both the
 * profile and the setup form, so a rule changed there changes for both. The functions that use the
 * store tell it the device type before they read or write.
 */
#include "server/server_choices.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "product_identity.h"
#include "server/request_parameters.h"

namespace pextor::alpaca {
namespace {

namespace id = ProductIdentity;
// These names are the keys in the users' profiles: after a change here, a value stored under the
// old name is no longer found.
constexpr std::string_view kPort = "Port";
constexpr std::string_view kDiscoveryPort = "DiscoveryPort";
constexpr std::string_view kNetworkAccess = "NetworkAccess";
constexpr std::string_view kAllowed = "AllowedAddresses";
constexpr std::string_view kUniqueId = "UniqueID";

std::optional<std::uint16_t> PortOfText(std::string_view text) {
  const std::optional<std::int32_t> value = Int32OfText(text);
  // The test comes before the cast, which would turn 70000 into 4464. Now 70000 gives none, and so
  // does 0.
  if (!value || *value < 1 || *value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::string Read(ProfileStore& store, std::string_view name) {
  return store.ProfileRead(id::DriverID, name, kChoicesKey);
}

bool IsAddressOrNetwork(const std::string& entry) {
  boost::system::error_code error;
  // The slash decides: without one the entry has to be a whole IPv4 or IPv6 address. Host names
  // are refused, since nothing is looked up.
  if (entry.find('/') == std::string::npos) {
    boost::asio::ip::make_address(entry, error);
    return !error;
  }
  // Tried as IPv4 first, then as IPv6: "fe80::/10" fails here and passes below.
  boost::asio::ip::make_network_v4(entry, error);
  if (!error) return true;
  error.clear();
  boost::asio::ip::make_network_v6(entry, error);
  return !error;
}

}  // namespace

ServerChoices ReadChoices(ProfileStore& store) {
  ServerChoices choices;
  try {
    store.ProfileDeviceType(id::DeviceType);
    // A text that is no port leaves the default in place: with "70000" stored, the port stays
    // 11111.
    if (auto port = PortOfText(Read(store, kPort))) choices.port = *port;
    if (auto port = PortOfText(Read(store, kDiscoveryPort))) choices.discoveryPort = *port;
    // Only the exact text "1" turns it on; "true" does not.
    choices.networkAccess = Read(store, kNetworkAccess) == "1";
    if (auto allowed = AllowListOfText(Read(store, kAllowed))) choices.allowed = *allowed;
  } catch (const std::exception&) {
    // A profile that cannot be read leaves the safe defaults: this computer only.
  }
  return choices;
}

// Writes the forms ReadChoices understands: decimal ports, "1" or "0", and the list with blanks
// between. A failure of the store goes on to the caller.
void StoreChoices(ProfileStore& store, const ServerChoices& choices) {
  store.ProfileDeviceType(id::DeviceType);
  store.ProfileWrite(id::DriverID, kPort, std::to_string(choices.port), kChoicesKey);
  store.ProfileWrite(id::DriverID, kDiscoveryPort, std::to_string(choices.discoveryPort),
                     kChoicesKey);
  store.ProfileWrite(id::DriverID, kNetworkAccess, choices.networkAccess ? "1" : "0", kChoicesKey);
  store.ProfileWrite(id::DriverID, kAllowed, AllowListText(choices.allowed), kChoicesKey);
}

std::string KeptUniqueId(ProfileStore& store, std::string (*makeId)()) {
  store.ProfileDeviceType(id::DeviceType);
  std::string kept = Read(store, kUniqueId);
  // An empty text counts as no id yet.
  if (!kept.empty()) return kept;
  kept = makeId();
  // Written before it is returned, so a failed write gives the caller an exception and not an id
  // that the next start would not know.
  store.ProfileWrite(id::DriverID, kUniqueId, kept, kChoicesKey);
  return kept;
}

// A random UUID as 36 characters, lower-case hex digits and hyphens, without braces.
std::string NewGuid() {
  boost::uuids::random_generator generate;
  return boost::uuids::to_string(generate());
}

std::optional<std::vector<std::string>> AllowListOfText(std::string_view text,
                                                        std::string* badEntry) {
  std::vector<std::string> entries;
  std::string entry;
  auto finish = [&]() -> bool {
    if (entry.empty()) return true;
    if (!IsAddressOrNetwork(entry)) {
      if (badEntry != nullptr) *badEntry = entry;
      return false;
    }
    entries.push_back(entry);
    entry.clear();
    return true;
  };
  for (const char c : text) {
    if (c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t' || c == ';') {
      if (!finish()) return std::nullopt;
    } else {
      entry += c;
    }
  }
  // The last entry has no separator after it; without this call a single address would be lost.
  if (!finish()) return std::nullopt;
  return entries;
}

// The blank between entries is a separator AllowListOfText knows, so the text reads back as the
// same list.
std::string AllowListText(const std::vector<std::string>& allowed) {
  std::string text;
  for (const std::string& entry : allowed) text += (text.empty() ? "" : " ") + entry;
  return text;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--network") {
      line.network = true;
    } else if (argument == "--no-window") {
      line.noWindow = true;
    } else if (argument == "--port" || argument == "--discovery-port") {
      // An option at the very end, with no number after it, gets the same error as one with a bad
      // number.
      const std::optional<std::uint16_t> port =
          i + 1 < arguments.size() ? PortOfText(arguments[i + 1]) : std::nullopt;
      if (!port) {
        error = argument + " needs a port number from 1 to 65535.";
        return std::nullopt;
      }
      (argument == "--port" ? line.port : line.discoveryPort) = port;
      // Skips the number, which would otherwise be taken for an unknown argument. When an option
      // is repeated, the last number counts.
      ++i;
    } else {
      error = "Unknown argument \"" + argument +
              "\". Use: --port N, --discovery-port N, --network, --no-window.";
      return std::nullopt;
    }
  }
  return line;
}

}  // namespace pextor::alpaca

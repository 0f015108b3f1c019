#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_store.h"

namespace pextor::alpaca {

// What the user chose for the server, stored in the driver's profile under kChoicesKey:
// where it serves, whether other computers may connect, and which of them.
struct ServerChoices {
  std::uint16_t port = 11111;
  std::uint16_t discoveryPort = 32227;
  bool networkAccess = false;
  // Addresses or networks ("192.168.1.20", "192.168.1.0/24"); empty: every computer.
  std::vector<std::string> allowed;
};

inline constexpr std::string_view kChoicesKey = "AlpacaServer";

// The stored choices; an absent or unreadable one is its default.
ServerChoices ReadChoices(ProfileStore& store);
void StoreChoices(ProfileStore& store, const ServerChoices& choices);

// The server's unique id for the protocol's list of devices: a GUID made at the first start
// and kept for good. makeId makes a new one.
std::string KeptUniqueId(ProfileStore& store, std::string (*makeId)());
std::string NewGuid();

// The allow list as typed: entries separated by blanks, commas or line ends. None when an
// entry is neither an address nor a network; the text of the first bad one in badEntry.
std::optional<std::vector<std::string>> AllowListOfText(std::string_view text,
                                                        std::string* badEntry = nullptr);
std::string AllowListText(const std::vector<std::string>& allowed);

// The command line: --port N, --discovery-port N, --network, --no-window.
struct CommandLine {
  std::optional<std::uint16_t> port;
  std::optional<std::uint16_t> discoveryPort;
  bool network = false;
  bool noWindow = false;
};
// None and the reason in error when an argument is not one of these.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

}  // namespace pextor::alpaca

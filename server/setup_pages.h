#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_identity.h"
#include "platform/profile_store.h"
#include "server/http_types.h"
#include "server/motor_test.h"
#include "server/request_parameters.h"
#include "server/server_choices.h"

namespace pextor::alpaca {

// Where the server serves now, for its setup page and its window.
struct ServingInfo {
  std::string address;  // "127.0.0.1" or "0.0.0.0"
  std::uint16_t port = 0;
  std::uint16_t discoveryPort = 0;
  bool networkAccess = false;
  std::vector<std::string> allowed;
};

// The protocol's setup pages: the server's (/setup: version, where it serves, network
// access and its allow list) and the focuser's (/setup/v1/focuser/0/setup: the four
// settings through the setup dialog's own logic, frmSetup, with its checks and texts; the
// options with PEXTOR Focuser Setup's; its motor test). A form is answered only with the
// token made at the server's start, so a page of another site cannot post one; every other
// setup path is refused (403). For the server's thread only.
class SetupPages {
 public:
  struct Surroundings {
    ProfileStoreFactory& profiles;
    AppIdentity identity;
    std::function<ServingInfo()> serving;
    // Stores the choices and applies what can be applied at once; says what it did.
    std::function<std::vector<std::string>(const ServerChoices&)> changeChoices;
    MotorTest& motorTest;
  };
  SetupPages(Surroundings surroundings, std::string token);

  // Whether path is one of the setup paths (then Serve answers it).
  static bool IsSetupPath(std::string_view path);
  Response Serve(const Request& request, std::string_view path);

  static constexpr std::string_view kServerPath = "/setup";
  static constexpr std::string_view kDevicePath = "/setup/v1/focuser/0/setup";

 private:
  Response ServerPage(unsigned version);
  Response DevicePage(unsigned version);
  void ChangeServer(const RequestParameters& form);
  void ChangeDevice(const RequestParameters& form);

  Surroundings surroundings_;
  std::string token_;
  // What the last form did, shown once on the page the browser is sent back to.
  std::vector<std::string> notes_;
};

}  // namespace pextor::alpaca

/*
 * Takes one request through a fixed order of tests and hands it to the setup pages, the management
 * answers or the focuser. Handle wraps the caller's send in a function that also records the
 * outcome, and its branches answer through that wrapper. What the API branches cannot take is
 * thrown as BadRequest and becomes a 400 in Handle's one catch. API answers get their final form
 * in Protocol, which also counts the server's transactions; the focuser's may get there after
 * Handle has returned.
 */
#include "server/request_router.h"

namespace pextor::alpaca {
namespace {

// Ends with the slash, so that what follows it in a path is the member's name alone.
constexpr std::string_view kDevicePrefix = "/api/v1/focuser/0/";

// A request target in origin form: the path, then '?' and the query.
std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }
// A target without '?' and one that ends with it both give an empty query.
std::string_view QueryOf(std::string_view target) {
  const std::size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

// The digits of an escape count too: "%2F" has an upper-case F.
bool HasUpperCase(std::string_view text) {
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

// The reason a device path is not the focuser's: a device type, number or form the server
// does not serve.
std::string WhyNotTheFocuser(std::string_view path) {
  if (!path.starts_with("/api/v1/")) return "Only version 1 of the device API is served.";
  // 8 is the length of "/api/v1/", which the test above has found: "/api/v1/dome/0/position"
  // leaves "dome/0/position", and the type is dome.
  std::string_view rest = path.substr(8);
  const std::size_t slash = rest.find('/');
  const std::string_view type = rest.substr(0, slash);
  if (type != "focuser") return "There is no device of type \"" + std::string(type) + "\" here.";
  // Left for this line are another device number, a path that stops before the member, and a
  // member with a further slash; Handle has already taken the form that is served.
  return "There is only focuser 0, and its members are /api/v1/focuser/0/<member>.";
}

}  // namespace

Response TextResponse(unsigned version, http::status status, std::string text) {
  Response response{status, version};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  // The line end is for the reader of the plain text; Handle takes it off again for the list of
  // errors.
  response.body() = std::move(text) + "\n";
  return response;
}

RequestRouter::RequestRouter(FocuserApi& focuser, SetupPages& setup, ServerDescription description,
                             RecentRequests& recent)
    : focuser_(focuser), setup_(setup), description_(std::move(description)), recent_(recent) {}

void RequestRouter::Handle(const Request& request, const boost::asio::ip::address& peer,
                           Send send) {
  const unsigned version = request.version();
  // A string of its own, because the answer may be given after Handle has returned, when request
  // need not exist any more.
  const std::string line = peer.to_string() + " " + std::string(request.method_string()) + " " +
                           std::string(request.target());
  // The window shows it; the send notes the status once the answer is there.
  auto answer = [this, line, send = std::move(send)](Response response) {
    const unsigned status = response.result_int();
    recent_.Request(line + " " + std::to_string(status));
    // Protocol's answers have status 200 even when their ErrorNumber tells of a failure, so those
    // stand in the list of requests but not among the errors.
    if (status >= 400) {
      std::string why = response.body();
      while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
      recent_.Error(line + " " + std::to_string(status) + ": " + why);
    }
    // Comes last because it moves the response away; its status and body are read above.
    send(std::move(response));
  };
  // Stands before all tests of the path, so the access rules hold for the setup pages and for
  // unknown paths too.
  if (const std::optional<std::string> refusal = rules_.Refusal(request, peer)) {
    answer(TextResponse(version, http::status::forbidden, *refusal));
    return;
  }
  const std::string_view target = request.target();
  if (!target.starts_with('/')) {
    answer(TextResponse(version, http::status::bad_request, "The request's path is not valid."));
    return;
  }
  const std::string_view path = PathOf(target);
  // Stands before the test for upper case, which therefore does not apply to setup paths.
  if (SetupPages::IsSetupPath(path)) {
    answer(setup_.Serve(request, path));
    return;
  }
  const bool api = path.starts_with("/api/");
  if (!api && !path.starts_with("/management/")) {
    answer(TextResponse(version, http::status::not_found, "There is nothing at this path."));
    return;
  }
  // Looks at the path only; a query may have capitals, as in ClientTransactionID.
  if (HasUpperCase(path)) {
    answer(TextResponse(version, http::status::bad_request,
                        "The protocol's paths are in lower case."));
    return;
  }
  try {
    if (!api) {
      answer(Management(request, path));
    } else if (path.starts_with(kDevicePrefix) &&
               path.find('/', kDevicePrefix.size()) == std::string_view::npos) {
      // A BadRequest thrown in there ends in the catch below and is answered through the same
      // wrapper.
      HandleDevice(request, path.substr(kDevicePrefix.size()), answer);
    } else {
      throw BadRequest(WhyNotTheFocuser(path));
    }
  } catch (const BadRequest& bad) {
    answer(TextResponse(version, http::status::bad_request, bad.what()));
  }
}

void RequestRouter::HandleDevice(const Request& request, std::string_view member,
                                 const Send& send) {
  const http::verb method = request.method();
  if (method != http::verb::get && method != http::verb::put) {
    throw BadRequest("The device API takes GET and PUT.");
  }
  const bool get = method == http::verb::get;
  // The other source is ignored: a body sent with GET, or a query in the target of a PUT.
  const RequestParameters parameters =
      get ? RequestParameters::Decode(QueryOf(request.target()),
                                      RequestParameters::KeyMatch::AnyCase)
          : RequestParameters::Decode(request.body(), RequestParameters::KeyMatch::Exact);
  const std::uint32_t client = parameters.TransactionNumber("ClientTransactionID");
  const unsigned version = request.version();
  // The closure takes copies of send, the version and the client's number and nothing of request
  // or parameters, since it may run after this method has returned.
  focuser_.Call(member, method, parameters, [this, version, client, send](Json answer) {
    // Protocol reads nothing but the version from the request it gets, so a bare one with that
    // version is enough.
    Request shape{http::verb::get, "/", version};
    send(Protocol(shape, std::move(answer), client));
  });
}

Response RequestRouter::Management(const Request& request, std::string_view path) {
  if (request.method() != http::verb::get) throw BadRequest("The management API takes GET.");
  const RequestParameters parameters =
      RequestParameters::Decode(QueryOf(request.target()), RequestParameters::KeyMatch::AnyCase);
  const std::uint32_t client = parameters.TransactionNumber("ClientTransactionID");
  if (path == "/management/apiversions") {
    // The one version listed has to agree with the "/api/v1/" that the device paths begin with.
    return Protocol(request, OkAnswer(Json::array({1})), client);
  }
  if (path == "/management/v1/description") {
    return Protocol(request,
                    OkAnswer(Json{{"ServerName", description_.serverName},
                                  {"Manufacturer", description_.manufacturer},
                                  {"ManufacturerVersion", description_.manufacturerVersion},
                                  {"Location", description_.location}}),
                    client);
  }
  if (path == "/management/v1/configureddevices") {
    // Type and number here have to agree with kDevicePrefix, which serves the focuser with number
    // 0 and no other.
    return Protocol(request,
                    OkAnswer(Json::array({Json{{"DeviceName", description_.deviceName},
                                               {"DeviceType", "Focuser"},
                                               {"DeviceNumber", 0},
                                               {"UniqueID", description_.uniqueId}}})),
                    client);
  }
  throw BadRequest(
      "The management API has apiversions, v1/description and "
      "v1/configureddevices.");
}

Response RequestRouter::Protocol(const Request& request, Json answer,
                                 std::uint32_t clientTransaction) {
  // The transaction numbers after Value, before the error, as the protocol lists them.
  Json body;
  // An answer without Value gives a body without it; reading it untested would add a null.
  if (answer.contains("Value")) body["Value"] = std::move(answer["Value"]);
  body["ClientTransactionID"] = clientTransaction;
  // Counted up before use, so LastTransaction gives the number of the latest answer. After
  // 4294967295 it goes on with 0.
  body["ServerTransactionID"] = ++transactions_;
  body["ErrorNumber"] = std::move(answer["ErrorNumber"]);
  body["ErrorMessage"] = std::move(answer["ErrorMessage"]);
  Response response{http::status::ok, request.version()};
  response.set(http::field::content_type, "application/json");
  // Bytes that are not valid UTF-8 become the replacement character; the library's default would
  // throw here instead. The -1 puts all on one line.
  response.body() = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  return response;
}

}  // namespace pextor::alpaca

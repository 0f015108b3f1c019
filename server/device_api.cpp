/*
 * Answers the HTTP calls on the focuser's members with JSON. Call checks the member against
 * Members, then has Get or Put run the driver's call inside Read or Run, which turn a thrown
 * ErrorRecord into an answer with an error number. A move, and a disconnect while the motor runs
 * or calls wait, goes through WhenStopped into a queue that ServeWaiting empties with a timer, so
 * that the server's thread is free for a Halt meanwhile. The queue and the timer have no lock and
 * belong to that thread.
 */
#include "server/device_api.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/error_record.h"
#include "server/error_numbers.h"

namespace pextor::alpaca {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kMovePoll{2};

bool IsTrue(Bool16 value) { return value != 0; }

// The platform's DateTime as the protocol writes it: ISO 8601 in UTC, to the millisecond.
std::string IsoTime(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // floor, unlike a cast, rounds down before 1970 too, which keeps the time of day from going
  // negative. 1234567 microseconds after the epoch become 1234 ms, day 0 and 00:00:01.234, written
  // "1970-01-01T00:00:01.234Z".
  const auto ms = floor<milliseconds>(when);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss time{ms - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()),
                int(time.subseconds().count()));
  return text;
}

// A GET member: its call, and the Value it answers when the call fails.
template <typename Call>
Json Read(Call&& call, Json valueOnError) {
  // The driver call must run inside the try, so it is passed in as a callable. Only ErrorRecord is
  // turned into an answer; another exception goes on to the caller.
  try {
    return OkAnswer(Json(std::forward<Call>(call)()));
  } catch (const ErrorRecord& error) {
    return Json{{"Value", std::move(valueOnError)},
                {"ErrorNumber", ProtocolErrorNumber(error.Number())},
                {"ErrorMessage", error.Description()}};
  }
}

// A PUT member without a Value.
template <typename Call>
Json Run(Call&& call) {
  try {
    std::forward<Call>(call)();
    return OkAnswer();
  } catch (const ErrorRecord& error) {
    return ErrorAnswer(error.Number(), error.Description());
  }
}

Json DeviceStateValue(Focuser& focuser) {
  const Focuser::State state = focuser.DeviceState();
  Json items = Json::array();
  items.push_back({{"Name", "IsMoving"}, {"Value", IsTrue(state.IsMoving)}});
  // Each further item only when the driver knows it.
  if (state.Position) items.push_back({{"Name", "Position"}, {"Value", *state.Position}});
  // A failed reading is caught here; otherwise it would make Read answer an empty list for the
  // whole state.
  try {
    const double temperature = focuser.Temperature();
    items.push_back({{"Name", "Temperature"}, {"Value", temperature}});
  } catch (const ErrorRecord&) {
  }
  items.push_back({{"Name", "TimeStamp"}, {"Value", IsoTime(state.TimeStamp)}});
  return items;
}

Json ListValue(const StringList& list) {
  Json items = Json::array();
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list.Item(i));
  return items;
}

}  // namespace

Json OkAnswer() { return Json{{"ErrorNumber", 0}, {"ErrorMessage", ""}}; }
Json OkAnswer(Json value) {
  return Json{{"Value", std::move(value)}, {"ErrorNumber", 0}, {"ErrorMessage", ""}};
}
Json ErrorAnswer(std::int32_t driverNumber, const std::string& description) {
  return Json{{"ErrorNumber", ProtocolErrorNumber(driverNumber)}, {"ErrorMessage", description}};
}

FocuserApi::FocuserApi(Focuser& focuser, boost::asio::any_io_executor executor, MotorGate& gate)
    : focuser_(focuser), gate_(gate), poll_(std::move(executor)) {}

const std::vector<FocuserApi::Member>& FocuserApi::Members() {
  using v = http::verb;
  // Names are lower case and compared as they stand. A member that can be read and written has two
  // entries. Get takes a name it does not test for as devicestate, and Put as connected, so a new
  // entry here needs its own branch there.
  static const std::vector<Member> members{
      {"absolute", v::get},
      {"ismoving", v::get},
      {"maxincrement", v::get},
      {"maxstep", v::get},
      {"position", v::get},
      {"stepsize", v::get},
      {"tempcomp", v::get},
      {"tempcomp", v::put},
      {"tempcompavailable", v::get},
      {"temperature", v::get},
      {"halt", v::put},
      {"move", v::put},
      {"action", v::put},
      {"commandblind", v::put},
      {"commandbool", v::put},
      {"commandstring", v::put},
      {"connect", v::put},
      {"connected", v::get},
      {"connected", v::put},
      {"connecting", v::get},
      {"description", v::get},
      {"devicestate", v::get},
      {"disconnect", v::put},
      {"driverinfo", v::get},
      {"driverversion", v::get},
      {"interfaceversion", v::get},
      {"name", v::get},
      {"supportedactions", v::get},
  };
  return members;
}

void FocuserApi::Call(std::string_view member, http::verb method,
                      const RequestParameters& parameters, Reply reply) {
  bool known = false;
  for (const Member& m : Members()) {
    if (m.name == member && m.method == method) known = true;
  }
  if (!known) {
    throw BadRequest("The focuser has no member " + std::string(member) + " for " +
                     std::string(http::to_string(method)) + ".");
  }
  // Reads do not queue, so ismoving and position are answered during a run.
  if (method == http::verb::get) {
    reply(Get(member));
    return;
  }
  if (member == "move") {
    // Read before the call is queued, so a bad Position fails in Call and not later in the timer's
    // handler.
    const std::int32_t position = parameters.RequiredInt32("Position");
    WhenStopped([this, position] { return Run([&] { focuser_.Move(position); }); },
                std::move(reply));
    return;
  }
  // The driver's disconnect after its own asynchronous Move waits for that move to end (a
  // Halt ends it at once): here the wait is the timer's too.
  const bool disconnect =
      member == "disconnect" || (member == "connected" && !parameters.RequiredBool("Connected"));
  // A disconnect also queues when nothing moves but calls wait, so it cannot overtake a move that
  // came before it. Halt and the other puts skip the queue.
  if (disconnect && (RunInProgress() || !waiting_.empty())) {
    // member is only a view of the caller's text, so the lambda keeps a string and a copy of the
    // parameters for when the timer runs it.
    WhenStopped(
        [this, member = std::string(member), parameters] { return Put(member, parameters); },
        std::move(reply));
    return;
  }
  reply(Put(member, parameters));
}

Json FocuserApi::Get(std::string_view m) {
  Focuser& f = focuser_;
  if (m == "absolute") return Read([&] { return IsTrue(f.Absolute()); }, false);
  if (m == "ismoving") return Read([&] { return IsTrue(f.IsMoving()); }, false);
  if (m == "maxincrement") return Read([&] { return f.MaxIncrement(); }, 0);
  if (m == "maxstep") return Read([&] { return f.MaxStep(); }, 0);
  if (m == "position") return Read([&] { return f.Position(); }, 0);
  if (m == "stepsize") return Read([&] { return f.StepSize(); }, 0.0);
  if (m == "tempcomp") return Read([&] { return IsTrue(f.TempComp()); }, false);
  if (m == "tempcompavailable") return Read([&] { return IsTrue(f.TempCompAvailable()); }, false);
  if (m == "temperature") return Read([&] { return f.Temperature(); }, 0.0);
  if (m == "connected") return Read([&] { return IsTrue(f.Connected()); }, false);
  if (m == "connecting") return Read([&] { return IsTrue(f.Connecting()); }, false);
  if (m == "description") return Read([&] { return f.Description(); }, "");
  if (m == "driverinfo") return Read([&] { return f.DriverInfo(); }, "");
  if (m == "driverversion") return Read([&] { return f.DriverVersion(); }, "");
  if (m == "interfaceversion") return Read([&] { return f.InterfaceVersion(); }, 0);
  if (m == "name") return Read([&] { return f.Name(); }, "");
  if (m == "supportedactions")
    return Read([&] { return ListValue(f.SupportedActions()); }, Json::array());
  return Read([&] { return DeviceStateValue(f); }, Json::array());  // devicestate
}

Json FocuserApi::Put(std::string_view m, const RequestParameters& p) {
  Focuser& f = focuser_;
  if (m == "tempcomp") {
    // Parameters are read outside Run and Read, here and below, so what they throw reaches the
    // caller instead of becoming a driver error.
    const bool on = p.RequiredBool("TempComp");
    return Run([&] { f.TempComp(ToBool16(on)); });
  }
  if (m == "halt") return Run([&] { f.Halt(); });
  if (m == "action") {
    const std::string name = p.Required("Action");
    const std::string arguments = p.Required("Parameters");
    return Read([&] { return f.Action(name, arguments); }, "");
  }
  if (m == "commandblind" || m == "commandbool" || m == "commandstring") {
    const std::string command = p.Required("Command");
    const bool raw = p.RequiredBool("Raw");
    if (m == "commandblind") return Run([&] { f.CommandBlind(command, ToBool16(raw)); });
    if (m == "commandbool")
      return Read([&] { return IsTrue(f.CommandBool(command, ToBool16(raw))); }, false);
    return Read([&] { return f.CommandString(command, ToBool16(raw)); }, "");
  }
  if (m == "connect") return Run([&] { f.Connect(); });
  // A disconnect over the network stops a move at once: the driver's disconnect of the
  // object that started an asynchronous move waits for its end, which would hold the
  // server's one thread (and every Halt behind it).
  const auto haltFirst = [&] {
    if (RunInProgress()) f.Halt();
  };
  if (m == "disconnect") {
    return Run([&] {
      haltFirst();
      f.Disconnect();
    });
  }
  const bool connect = p.RequiredBool("Connected");  // connected
  return Run([&] {
    if (!connect) haltFirst();
    f.Connected(ToBool16(connect));
  });
}

bool FocuserApi::RunInProgress() const {
  // Holding the shared pointer keeps the run alive while it is asked; no run at all counts as
  // stopped.
  const std::shared_ptr<MotorRun> run = gate_.Running();
  return run && run->Moving();
}

// The driver's Move waits for a run in progress to end before it starts; done here, that
// wait would hold the server's one thread, so the request waits on a timer instead and
// reaches the driver once the run has ended. Calls are served in the order they came.
void FocuserApi::WhenStopped(std::function<Json()> call, Reply reply) {
  waiting_.push_back({std::move(call), std::move(reply)});
  // A longer queue already has a timer pending or is being emptied by the loop, so only a first
  // entry starts it.
  if (waiting_.size() == 1) ServeWaiting();
}

// Serves the queue until it is empty or a served move has started a run. Say a run is on and a
// move and then a disconnect arrive: the move starts the timer, the disconnect only joins the
// queue. When the run ends the move is called, the loop finds the new run, and the timer is set
// again for the disconnect.
void FocuserApi::ServeWaiting() {
  while (!waiting_.empty()) {
    if (RunInProgress()) {
      poll_.expires_after(kMovePoll);
      poll_.async_wait([this](const boost::system::error_code& error) {
        // A cancelled wait, as when the timer is destroyed with this object, arrives with an
        // error, and then this object must not be touched.
        if (!error) ServeWaiting();
      });
      return;
    }
    Waiting next = std::move(waiting_.front());
    waiting_.pop_front();
    next.reply(next.call());
  }
}

}  // namespace pextor::alpaca

// What the field's conformance checker does with a focuser of version 3 or 4, relative or
// absolute, in its order, each check reported as "passed: ..." or "issue: ...". Version 4 connects with
// Connect (Connecting polled until False), reads DeviceState, expects each Move to return
// within 1 s while IsMoving is polled, and disconnects with Disconnect; version 3 sets
// Connected and accepts a synchronous Move. The exit code is the number of
// issues. Property reads are expected within 0.1 s and other calls within 1 s; each time is
// printed. A read over its time is read twice more and judged by its best time, so that one
// moment without the processor does not count as the driver's; a read that is slow every
// time stays an issue. Calls with an effect (connecting, moving) are timed once.
var kReadSeconds = 0.1;
var kCallSeconds = 1.0;
var kNotImplemented = 0x80040400 - 0x100000000;
var issues = 0;
var passes = 0;

function hex(n) {
  return (n < 0 ? n + 0x100000000 : n).toString(16).toUpperCase();
}
function now() {
  return new Date().getTime();
}
function busyWait(ms) {
  var end = now() + ms;
  while (now() < end) {
  }
}
function pass(text) {
  passes++;
  WScript.Echo("passed: " + text);
}
function issue(text) {
  issues++;
  WScript.Echo("issue:  " + text);
}
function show(value) {
  return typeof value === "boolean" ? (value ? "True" : "False") : String(value);
}
function seconds(ms) {
  return (ms / 1000).toFixed(3) + " s";
}
// Runs step once: { value } or { error }, and { ms } it took.
function once(step) {
  var start = now();
  try {
    var value = step();
    return { value: value, ms: now() - start };
  } catch (e) {
    return { error: e, ms: now() - start };
  }
}

// A property read with its time judged against kReadSeconds.
function read(name, step) {
  var outcome = once(step);
  var best = outcome.ms;
  for (var retry = 0; retry < 2 && best > kReadSeconds * 1000; retry++) {
    best = Math.min(best, once(step).ms);
  }
  var timing = seconds(outcome.ms) + (best < outcome.ms ? ", best of three " + seconds(best) : "");
  if (best > kReadSeconds * 1000) {
    issue(name + " read took " + timing + ", more than " + kReadSeconds + " s");
  }
  outcome.timing = timing;
  return outcome;
}

// A call with an effect, timed once against kCallSeconds.
function call(name, step) {
  var outcome = once(step);
  outcome.timing = seconds(outcome.ms);
  if (outcome.ms > kCallSeconds * 1000) {
    issue(name + " took " + outcome.timing + ", more than " + kCallSeconds + " s");
  }
  return outcome;
}

function failure(outcome) {
  return "error " + hex(outcome.error.number) + " " + outcome.error.description;
}

// A read that must give a value of the given type.
function expectValue(name, outcome, type) {
  if (outcome.error) {
    issue(name + ": " + failure(outcome));
    return false;
  }
  if (typeof outcome.value !== type) {
    issue(name + " is a " + typeof outcome.value + ", expected a " + type);
    return false;
  }
  return true;
}

// A member that must fail with "not implemented", or (allowed) give a value of type.
function expectNotImplemented(name, outcome, allowedType) {
  if (outcome.error && outcome.error.number === kNotImplemented) {
    pass(name + " not implemented (0x80040400) (" + outcome.timing + ")");
  } else if (outcome.error) {
    issue(name + ": " + failure(outcome) + ", expected 0x80040400");
  } else if (allowedType && typeof outcome.value === allowedType) {
    pass(name + " " + show(outcome.value) + " (" + outcome.timing + ")");
  } else {
    issue(name + " gave " + show(outcome.value) + ", expected error 0x80040400");
  }
}

// A synchronous move returns with IsMoving False; a move that returns at once is followed
// by polling IsMoving every 500 ms for up to 60 s. Version 4 requires the second kind.
function move(focuser, steps, v4) {
  var name = "Move(" + steps + ")";
  var outcome = call(name, function () { focuser.Move(steps); });
  if (outcome.error) {
    issue(name + ": " + failure(outcome));
    return;
  }
  if (v4 && outcome.ms > kCallSeconds * 1000) {
    issue(name + " is synchronous: version 4 expects it to return at once");
  }
  var polls = 0;
  var moving = read("IsMoving", function () { return focuser.IsMoving; });
  while (!moving.error && moving.value && polls < 120) {
    busyWait(500);
    polls++;
    moving = read("IsMoving", function () { return focuser.IsMoving; });
  }
  if (moving.error || moving.value) {
    issue(name + ": IsMoving still " + (moving.error ? failure(moving) : show(moving.value)) +
          " after " + polls + " polls");
  } else if (polls === 0) {
    pass(name + " returned after " + outcome.timing + " with IsMoving False (synchronous move)");
  } else {
    pass(name + " returned after " + outcome.timing + ", IsMoving False after " + polls + " polls");
  }
}

// An absolute focuser's sequence: Position within 0..MaxStep; a move by MaxStep/10 (at most
// MaxIncrement); then to 0, -10, MaxStep/2, MaxStep and MaxStep + 10, each awaited as a move
// is; after each, Position within 2 of the target clamped into 0..MaxStep, and no error for the
// targets outside it.
function absoluteMoves(focuser, maxStep, maxIncrement, v4) {
  var start = read("Position", function () { return focuser.Position; });
  if (!expectValue("Position", start, "number")) return;
  if (start.value < 0 || start.value > maxStep) {
    issue("Position " + start.value + " is not within 0 and MaxStep " + maxStep);
    return;
  }
  pass("Position " + start.value + " within 0 and MaxStep (" + start.timing + ")");
  var targets = [start.value + Math.min(Math.floor(maxStep / 10), maxIncrement), 0, -10,
                 Math.floor(maxStep / 2), maxStep, maxStep + 10];
  for (var i = 0; i < targets.length; i++) {
    var target = targets[i];
    var clamped = Math.max(0, Math.min(maxStep, target));
    move(focuser, target, v4);
    var at = read("Position", function () { return focuser.Position; });
    if (!expectValue("Position", at, "number")) continue;
    if (Math.abs(at.value - clamped) > 2) {
      issue("Position " + at.value + " after Move(" + target + "), expected " + clamped + " within 2");
    } else {
      pass("Position " + at.value + " after Move(" + target + ") (" + at.timing + ")");
    }
  }
}

// Version 4's connection: Connect, then Connecting polled every 500 ms (for up to 60 s)
// until False. False when the sequence cannot go on.
function connectV4(focuser) {
  var connect = call("Connect()", function () { focuser.Connect(); });
  if (connect.error) {
    issue("Connect(): " + failure(connect));
    return false;
  }
  var polls = 0;
  var connecting = read("Connecting", function () { return focuser.Connecting; });
  while (!connecting.error && connecting.value === true && polls < 120) {
    busyWait(500);
    polls++;
    connecting = read("Connecting", function () { return focuser.Connecting; });
  }
  if (!expectValue("Connecting", connecting, "boolean")) return false;
  if (connecting.value) {
    issue("Connecting still True after " + polls + " polls");
    return false;
  }
  pass("Connect() (" + connect.timing + "), Connecting False after " + polls + " polls");
  return true;
}

// DeviceState: a collection of named values; a focuser's members among them have the types
// of the members (IsMoving a Boolean), and TimeStamp is a date.
function deviceState(focuser) {
  var state = read("DeviceState", function () {
    var items = [];
    for (var e = new Enumerator(focuser.DeviceState); !e.atEnd(); e.moveNext()) {
      items.push({ name: e.item().Name, type: kind(e.item().Value) });
    }
    return items;
  });
  if (state.error) {
    issue("DeviceState: " + failure(state));
    return;
  }
  var expected = { IsMoving: "boolean", Position: "number", Temperature: "number",
                   TimeStamp: "date" };
  var names = [];
  for (var i = 0; i < state.value.length; i++) {
    var item = state.value[i];
    names.push(item.name);
    if (!expected.hasOwnProperty(item.name)) {
      issue("DeviceState holds an unknown name \"" + item.name + "\"");
    } else if (item.type !== expected[item.name]) {
      issue("DeviceState " + item.name + " is a " + item.type + ", expected a " +
            expected[item.name]);
    }
  }
  if (names.join(",").indexOf("IsMoving") < 0) issue("DeviceState has no IsMoving");
  pass("DeviceState: " + names.join(", ") + " (" + state.timing + ")");
}

function run() {
  var created = once(function () { return new ActiveXObject("PEXTOR.Focuser"); });
  if (created.error) {
    issue("create PEXTOR.Focuser: " + failure(created));
    return;
  }
  var focuser = created.value;
  pass("created PEXTOR.Focuser (" + seconds(created.ms) + ")");
  busyWait(1000);

  var version = read("InterfaceVersion", function () { return focuser.InterfaceVersion; });
  if (!expectValue("InterfaceVersion", version, "number")) return;
  if (version.value < 2 || version.value > 4) {
    issue("InterfaceVersion " + version.value + ": only versions 2 to 4 can be tested");
    return;
  }
  pass("InterfaceVersion " + version.value + " (" + version.timing + ")");

  var v4 = version.value >= 4;
  if (v4) {
    if (!connectV4(focuser)) return;
  } else {
    var connect = call("Connected = True", function () { focuser.Connected = true; });
    if (connect.error) {
      issue("Connected = True: " + failure(connect));
      return;
    }
    pass("Connected = True (" + connect.timing + ")");
  }
  var connected = read("Connected", function () { return focuser.Connected; });
  if (expectValue("Connected", connected, "boolean")) {
    if (connected.value) {
      pass("Connected reads True (" + connected.timing + ")");
    } else {
      issue("Connected reads False after connecting");
    }
  }
  if (v4) deviceState(focuser);

  var texts = ["Description", "DriverInfo", "DriverVersion", "Name"];
  for (var i = 0; i < texts.length; i++) {
    var name = texts[i];
    var text = read(name, function () { return focuser[name]; });
    if (!expectValue(name, text, "string")) continue;
    if (text.value.length === 0) {
      issue(name + " is empty");
    } else {
      pass(name + " \"" + text.value + "\" (" + text.timing + ")");
    }
  }

  var actions = read("SupportedActions", function () {
    var items = [];
    for (var e = new Enumerator(focuser.SupportedActions); !e.atEnd(); e.moveNext()) {
      items.push(e.item());
    }
    return items;
  });
  if (actions.error) {
    issue("SupportedActions: " + failure(actions));
  } else {
    var nonText = 0;
    for (var j = 0; j < actions.value.length; j++) {
      if (typeof actions.value[j] !== "string") nonText++;
    }
    if (nonText > 0) {
      issue("SupportedActions holds " + nonText + " items that are not strings");
    } else {
      pass("SupportedActions: " + actions.value.length + " actions, all strings (" +
           actions.timing + ")");
    }
  }

  var absolute = read("Absolute", function () { return focuser.Absolute; });
  if (expectValue("Absolute", absolute, "boolean")) {
    pass("Absolute " + show(absolute.value) + " (" + absolute.timing + ")");
  }
  var isMoving = read("IsMoving", function () { return focuser.IsMoving; });
  if (expectValue("IsMoving", isMoving, "boolean")) {
    if (isMoving.value) {
      issue("IsMoving is True before any move");
    } else {
      pass("IsMoving False (" + isMoving.timing + ")");
    }
  }
  var maxStep = read("MaxStep", function () { return focuser.MaxStep; });
  if (expectValue("MaxStep", maxStep, "number")) {
    pass("MaxStep " + maxStep.value + " (" + maxStep.timing + ")");
  }
  var maxIncrement = read("MaxIncrement", function () { return focuser.MaxIncrement; });
  if (expectValue("MaxIncrement", maxIncrement, "number")) {
    if (maxIncrement.value < 1 || (!maxStep.error && maxIncrement.value > maxStep.value)) {
      issue("MaxIncrement " + maxIncrement.value + " is not between 1 and MaxStep");
    } else {
      pass("MaxIncrement " + maxIncrement.value + ", between 1 and MaxStep (" +
           maxIncrement.timing + ")");
    }
  }

  var position = read("Position", function () { return focuser.Position; });
  if (absolute.value === false) {
    expectNotImplemented("Position (relative focuser)", position, null);
  } else if (expectValue("Position", position, "number")) {
    pass("Position " + position.value + " (" + position.timing + ")");
  }
  expectNotImplemented("StepSize", read("StepSize", function () { return focuser.StepSize; }),
                       "number");
  expectNotImplemented("Temperature",
                       read("Temperature", function () { return focuser.Temperature; }),
                       "number");

  var available = read("TempCompAvailable", function () { return focuser.TempCompAvailable; });
  if (expectValue("TempCompAvailable", available, "boolean")) {
    pass("TempCompAvailable " + show(available.value) + " (" + available.timing + ")");
  }
  var tempComp = read("TempComp", function () { return focuser.TempComp; });
  if (expectValue("TempComp", tempComp, "boolean")) {
    if (tempComp.value && available.value === false) {
      issue("TempComp is True while TempCompAvailable is False");
    } else {
      pass("TempComp " + show(tempComp.value) + " (" + tempComp.timing + ")");
    }
  }
  var setTempComp = call("TempComp = True", function () { focuser.TempComp = true; });
  if (available.value === false) {
    expectNotImplemented("TempComp = True (not available)", setTempComp, null);
  } else if (setTempComp.error) {
    issue("TempComp = True: " + failure(setTempComp));
  } else {
    pass("TempComp = True (" + setTempComp.timing + ")");
    focuser.TempComp = false;
  }

  var halt = call("Halt", function () { focuser.Halt(); });
  if (halt.error) {
    issue("Halt: " + failure(halt));
  } else {
    pass("Halt while idle (" + halt.timing + ")");
  }

  if (absolute.value === true && !maxStep.error && !maxIncrement.error) {
    absoluteMoves(focuser, maxStep.value, maxIncrement.value, v4);
  } else if (!maxIncrement.error) {
    var steps = Math.floor(maxIncrement.value / 10);
    move(focuser, steps, v4);
    move(focuser, -steps, v4);
  }

  var disconnectName = v4 ? "Disconnect()" : "Connected = False";
  var disconnect = call(disconnectName, function () {
    if (v4) {
      focuser.Disconnect();
    } else {
      focuser.Connected = false;
    }
  });
  if (disconnect.error) {
    issue(disconnectName + ": " + failure(disconnect));
    return;
  }
  var after = read("Connected", function () { return focuser.Connected; });
  if (expectValue("Connected", after, "boolean")) {
    if (after.value) {
      issue("Connected reads True after " + disconnectName);
    } else {
      pass(disconnectName + " (" + disconnect.timing + "), Connected reads False (" + after.timing +
           ")");
    }
  }
}

try {
  run();
} catch (e) {
  issue("the sequence stopped: error " + hex(e.number) + " " + e.description);
}
WScript.Echo(passes + " checks passed, " + issues + " issues");
WScript.Quit(issues);

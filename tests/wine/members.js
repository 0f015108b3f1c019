// The JScript view of a fresh PEXTOR.Focuser, then of its members of interface versions 3
// and 4:
// "<member> <value> <type>" or "<member> error <hex number> <description>".
function hex(n) {
  return (n < 0 ? n + 0x100000000 : n).toString(16).toUpperCase();
}

var focuser = null;
try {
  focuser = new ActiveXObject("PEXTOR.Focuser");
} catch (e) {
  WScript.Echo("create error " + hex(e.number) + " " + e.description);
  WScript.Quit(2);
}

var reads = ["Absolute", "IsMoving", "Link", "MaxIncrement", "MaxStep", "TempComp",
             "TempCompAvailable", "Position", "StepSize", "Temperature"];
for (var i = 0; i < reads.length; i++) {
  try {
    var value = focuser[reads[i]];
    WScript.Echo(reads[i] + " " + value + " " + typeof value);
  } catch (e) {
    WScript.Echo(reads[i] + " error " + hex(e.number) + " " + e.description);
  }
}
var writes = [true, false];
for (var j = 0; j < writes.length; j++) {
  try {
    focuser.TempComp = writes[j];
    WScript.Echo("TempComp=" + writes[j] + " ok");
  } catch (e) {
    WScript.Echo("TempComp=" + writes[j] + " error " + hex(e.number) + " " + e.description);
  }
}
// An action name of 5 million characters: the error quotes 64 of them, then U+2026, shown
// by its code point (the console's code page need not have it).
function longAction() {
  try {
    return focuser.Action(new Array(5000001).join("x"), "");
  } catch (e) {
    throw {number: e.number, description: e.description.replace(/\u2026/g, "<U+2026>")};
  }
}

// Each step is [label, function]; what the function returns is reported with its type.
function run(steps) {
  for (var i = 0; i < steps.length; i++) {
    try {
      var value = steps[i][1]();
      WScript.Echo(steps[i][0] + " " + value + " " + typeof value);
    } catch (e) {
      WScript.Echo(steps[i][0] + " error " + hex(e.number) + " " + e.description);
    }
  }
}

// SupportedActions walked with an Enumerator: every item, then the count of items.
function enumerated() {
  var items = [];
  for (var e = new Enumerator(focuser.SupportedActions); !e.atEnd(); e.moveNext()) {
    items.push(e.item());
  }
  return items.length + (items.length ? " [" + items.join(",") + "]" : "");
}

// DeviceState walked with an Enumerator: each item's name and the type of its value.
function stateItems() {
  var items = [];
  for (var e = new Enumerator(focuser.DeviceState); !e.atEnd(); e.moveNext()) {
    items.push(e.item().Name + ":" + kind(e.item().Value));
  }
  return items.join(",");
}

run([
  ["InterfaceVersion", function () { return focuser.InterfaceVersion; }],
  ["Connected", function () { return focuser.Connected; }],
  ["Name", function () { return focuser.Name; }],
  ["Description", function () { return focuser.Description; }],
  ["DriverInfo", function () { return focuser.DriverInfo; }],
  ["DriverVersion", function () { return focuser.DriverVersion; }],
  ["typeof SupportedActions", function () { return typeof focuser.SupportedActions; }],
  ["SupportedActions.Count", function () { return focuser.SupportedActions.Count; }],
  ["SupportedActions Enumerator items", enumerated],
  ["SupportedActions.Item(0)", function () { return focuser.SupportedActions.Item(0); }],
  ["Action(\"Home\", \"\")", function () { return focuser.Action("Home", ""); }],
  ["Action(5 million x)", longAction],
  ["CommandBlind(\":GR#\")", function () { return focuser.CommandBlind(":GR#"); }],
  ["CommandBlind(\":GR#\", true)", function () { return focuser.CommandBlind(":GR#", true); }],
  ["CommandBool(\":GR#\")", function () { return focuser.CommandBool(":GR#"); }],
  ["CommandBool(\":GR#\", false)", function () { return focuser.CommandBool(":GR#", false); }],
  ["CommandString(\":GR#\")", function () { return focuser.CommandString(":GR#"); }],
  ["CommandString(\":GR#\", true)", function () { return focuser.CommandString(":GR#", true); }],
  ["Dispose()", function () { return focuser.Dispose(); }],
  ["MaxStep after Dispose", function () { return focuser.MaxStep; }],
  ["DriverVersion after Dispose", function () { return focuser.DriverVersion; }],
  ["Connecting", function () { return focuser.Connecting; }],
  ["DeviceState.Count", function () { return focuser.DeviceState.Count; }],
  ["DeviceState Enumerator items", stateItems],
  ["DeviceState.Item(0).Name", function () { return focuser.DeviceState.Item(0).Name; }],
  ["DeviceState.Item(0).Value", function () { return focuser.DeviceState.Item(0).Value; }],
  ["DeviceState.Item(1).Name", function () { return focuser.DeviceState.Item(1).Name; }],
  ["DeviceState.Item(2)", function () { return focuser.DeviceState.Item(2); }],
  ["Connect()", function () { return focuser.Connect(); }],
  ["Connected after Connect", function () { return focuser.Connected; }],
  ["Disconnect()", function () { return focuser.Disconnect(); }]
]);
WScript.Quit(0);

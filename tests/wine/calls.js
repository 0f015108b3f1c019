// The JScript twin of calls.vbs: the same commands, the same output lines (types as JScript
// names them).
function hex(n) {
  return (n < 0 ? n + 0x100000000 : n).toString(16).toUpperCase();
}
// JScript sees the interface's Booleans as its own; anything else is printed as it is.
function show(value) {
  return typeof value === "boolean" ? (value ? "True" : "False") : typeof value + " " + value;
}

var focuser;
try {
  focuser = new ActiveXObject("PEXTOR.Focuser");
} catch (e) {
  WScript.Echo("create error " + hex(e.number) + " " + e.description);
  WScript.Quit(2);
}

for (var i = 0; i < WScript.Arguments.length; i++) {
  var command = WScript.Arguments(i);
  var parts = command.split("=");
  try {
    switch (parts[0]) {
      case "link": focuser.Link = parts[1] === "1"; break;
      case "connected": if (parts.length > 1) focuser.Connected = parts[1] === "1"; break;
      case "move": focuser.Move(parseInt(parts[1], 10)); break;
      case "halt": focuser.Halt(); break;
      case "version":
        WScript.Echo(command + " ok InterfaceVersion=" + focuser.InterfaceVersion);
        continue;
      case "settle":
        for (var started = new Date().getTime();
             focuser.IsMoving && new Date().getTime() - started < 30000;) {
        }
        break;
      case "devicestate":
        var shown = "";
        for (var e = new Enumerator(focuser.DeviceState); !e.atEnd(); e.moveNext()) {
          shown += " " + e.item().Name + "=" + kind(e.item().Value);
        }
        WScript.Echo(command + " ok" + shown + " IsMoving=" +
                     show(focuser.DeviceState.Item(0).Value));
        continue;
      case "state": break;
      default:
        WScript.Echo(command + " unknown command");
        WScript.Quit(3);
    }
    var state = parts[0] === "connected" ? " ok Connected=" + show(focuser.Connected)
                                         : " ok Link=" + show(focuser.Link);
    WScript.Echo(command + state + " IsMoving=" + show(focuser.IsMoving));
  } catch (e) {
    WScript.Echo(command + " error " + hex(e.number) + " " + e.description);
  }
}
WScript.Quit(0);

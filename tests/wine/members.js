// The JScript view of a fresh PEXTOR.Focuser: "<member> <value> <type>" or
// "<member> error <hex number> <description>".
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
WScript.Quit(0);

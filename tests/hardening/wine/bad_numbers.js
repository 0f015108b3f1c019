// Numbers a script can get that are no numbers: NaN (parseInt of a word, 0/0) and the
// infinities, each given to a member that takes a number or a Boolean on the same
// PEXTOR.Focuser and reported as "<call>: error 0x<number> <description>" (or "<call>: ok").
// A value beyond 32 bits shows the answer they must share; at the end the object must
// still answer.
var focuser;
try {
  focuser = new ActiveXObject("PEXTOR.Focuser");
} catch (e) {
  WScript.Echo("create error 0x" + (e.number >>> 0).toString(16).toUpperCase() + " " +
               e.description);
  WScript.Quit(2);
}

function report(callText, call) {
  try {
    call();
    WScript.Echo(callText + ": ok");
  } catch (e) {
    WScript.Echo(callText + ": error 0x" + (e.number >>> 0).toString(16).toUpperCase() + " " +
                 e.description);
  }
}

report('Move(parseInt("abc"))', function () { focuser.Move(parseInt("abc")); });
report("Move(0 / 0)", function () { focuser.Move(0 / 0); });
report("Move(Infinity)", function () { focuser.Move(Infinity); });
report("Move(-Infinity)", function () { focuser.Move(-Infinity); });
report("Move(5000000000)", function () { focuser.Move(5000000000); });
report("Link = NaN", function () { focuser.Link = NaN; });
report("Link = -Infinity", function () { focuser.Link = -Infinity; });
report("TempComp = NaN", function () { focuser.TempComp = NaN; });
report("Connected = NaN", function () { focuser.Connected = NaN; });
report('CommandBlind("x", NaN)', function () { focuser.CommandBlind("x", NaN); });

WScript.Echo("still answering: MaxStep=" + focuser.MaxStep + " Link=" + focuser.Link +
             " IsMoving=" + focuser.IsMoving);
WScript.Quit(0);

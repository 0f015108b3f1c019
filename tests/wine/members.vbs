' A fresh PEXTOR.Focuser's fixed answers and its not-implemented members, as a script sees
' them: "<member> <value> <type>" or "<member> error <hex number>|<source>|<description>".
Option Explicit
Dim focuser, value

Sub Report(member, value)
  If Err.Number <> 0 Then
    WScript.Echo member & " error " & Hex(Err.Number) & "|" & Err.Source & "|" & Err.Description
  Else
    WScript.Echo member & " " & value & " " & TypeName(value)
  End If
  Err.Clear
End Sub

On Error Resume Next
Set focuser = CreateObject("PEXTOR.Focuser")
If Err.Number <> 0 Then
  WScript.Echo "create error " & Hex(Err.Number) & " " & Err.Description
  WScript.Quit 2
End If

value = Empty : value = focuser.Absolute : Report "Absolute", value
value = Empty : value = focuser.IsMoving : Report "IsMoving", value
value = Empty : value = focuser.Link : Report "Link", value
value = Empty : value = focuser.MaxIncrement : Report "MaxIncrement", value
value = Empty : value = focuser.MaxStep : Report "MaxStep", value
value = Empty : value = focuser.TempComp : Report "TempComp", value
value = Empty : value = focuser.TempCompAvailable : Report "TempCompAvailable", value
value = Empty : value = CInt(focuser.TempCompAvailable) : Report "CInt(TempCompAvailable)", value
value = Empty : value = focuser.Position : Report "Position", value
value = Empty : value = focuser.StepSize : Report "StepSize", value
value = Empty : value = focuser.Temperature : Report "Temperature", value
value = Empty : focuser.TempComp = True : Report "TempComp=True", value
value = Empty : focuser.TempComp = False : Report "TempComp=False", value
' A wrong number of arguments is refused before the member runs (450: wrong number of
' arguments or invalid property assignment).
value = Empty : focuser.Move 1, 2 : Report "Move 1, 2", value
value = Empty : focuser.Halt 1 : Report "Halt 1", value
WScript.Quit 0

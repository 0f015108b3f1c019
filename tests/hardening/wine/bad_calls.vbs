' Calls a script can get wrong, each on the same PEXTOR.Focuser and each reported as
' "<call>: error <Err.Number> <Err.Description>" (or "<call>: ok"); at the end the object
' must still answer.
Dim focuser, value

Sub Report(callText, number, description)
  If number = 0 Then
    WScript.Echo callText & ": ok"
  ElseIf number > 0 And number < 65536 Then
    WScript.Echo callText & ": error " & number & " " & description
  Else
    WScript.Echo callText & ": error 0x" & Hex(number) & " " & description
  End If
End Sub

On Error Resume Next
Set focuser = CreateFocuser()

focuser.Move "far"
Report "Move ""far""", Err.Number, Err.Description : Err.Clear
focuser.Move
Report "Move", Err.Number, Err.Description : Err.Clear
focuser.Move 1, 2
Report "Move 1, 2", Err.Number, Err.Description : Err.Clear
focuser.Move 5000000000
Report "Move 5000000000", Err.Number, Err.Description : Err.Clear
focuser.Move -5000000000
Report "Move -5000000000", Err.Number, Err.Description : Err.Clear
focuser.Move -2147483648
Report "Move -2147483648", Err.Number, Err.Description : Err.Clear
focuser.Focus 100
Report "Focus 100", Err.Number, Err.Description : Err.Clear
value = focuser.Speed
Report "value = Speed", Err.Number, Err.Description : Err.Clear
focuser.Link = "yes"
Report "Link = ""yes""", Err.Number, Err.Description : Err.Clear
focuser.Absolute = True
Report "Absolute = True", Err.Number, Err.Description : Err.Clear
value = focuser.MaxStep(5)
Report "value = MaxStep(5)", Err.Number, Err.Description : Err.Clear
focuser.Halt 1
Report "Halt 1", Err.Number, Err.Description : Err.Clear

WScript.Echo "still answering: MaxStep=" & focuser.MaxStep & " Link=" & focuser.Link & _
             " IsMoving=" & focuser.IsMoving
WScript.Quit 0

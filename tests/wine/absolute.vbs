' An absolute-focuser program's use of one PEXTOR.Focuser, one output line a command:
'   link=1, link=0, halt, move=N (Move N and return), position, settle (IsMoving polled every
'   0.1 s until False, for up to 60 s), sleep=MS,
'   goto=N: what programs for absolute focusers do: Move N, settle, compare Position with
'   the target clamped into 0..MaxStep, and move again while they differ (at most 5 moves),
'   actions (SupportedActions), setposition=N (Action "SetPosition"), action=NAME=PARAMETER,
'   devicestate (the Position item's value and type)
' "<command> ok Position=<Position> IsMoving=<IsMoving>" (goto adds moves=<moves>), or
' "<command> error <hex number> <description>".
Dim focuser, i, command, parts, shown, target, moves, started, item

' Timer wraps at midnight; a wait that sees it wrap just ends. (Wine's cscript has no
' WScript.Sleep.)
Sub Pause(ms)
  started = Timer
  Do While Abs(Timer - started) < ms / 1000
  Loop
End Sub

Sub Settle()
  Dim since
  since = Timer
  Do While focuser.IsMoving And Abs(Timer - since) < 60
    Pause 100
  Loop
End Sub

On Error Resume Next
Set focuser = CreateFocuser()
For i = 0 To WScript.Arguments.Count - 1
  command = WScript.Arguments(i)
  parts = Split(command, "=")
  shown = ""
  Err.Clear
  Select Case parts(0)
    Case "link"
      focuser.Link = (parts(1) = "1")
    Case "halt"
      focuser.Halt
    Case "move"
      focuser.Move CLng(parts(1))
    Case "position"
    Case "settle"
      Settle
    Case "sleep"
      Pause CLng(parts(1))
    Case "goto"
      target = CLng(parts(1))
      If target < 0 Then target = 0
      If target > focuser.MaxStep Then target = focuser.MaxStep
      moves = 0
      Do
        focuser.Move CLng(parts(1))
        If Err.Number <> 0 Then Exit Do
        moves = moves + 1
          Settle
      Loop While focuser.Position <> target And moves < 5
      shown = " moves=" & moves
    Case "actions"
      shown = ""
      For Each item In focuser.SupportedActions
        shown = shown & " " & item
      Next
      shown = " Count=" & focuser.SupportedActions.Count & shown
    Case "setposition"
      shown = " returned=" & focuser.Action("SetPosition", parts(1))
    Case "action"
      shown = " returned=" & focuser.Action(parts(1), parts(2))
    Case "devicestate"
      For Each item In focuser.DeviceState
        If item.Name = "Position" Then shown = " DeviceState.Position=" & item.Value & " " & TypeName(item.Value)
      Next
    Case Else
      WScript.Echo command & " unknown command"
      WScript.Quit 3
  End Select
  If Err.Number <> 0 Then
    WScript.Echo command & " error " & Hex(Err.Number) & " " & Err.Description
  ElseIf parts(0) = "actions" Or parts(0) = "setposition" Or parts(0) = "action" Or parts(0) = "devicestate" Then
    WScript.Echo command & " ok" & shown
  Else
    WScript.Echo command & " ok Position=" & focuser.Position & " IsMoving=" & focuser.IsMoving & shown
  End If
Next
WScript.Quit 0

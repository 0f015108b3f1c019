' Runs the commands given as arguments on one PEXTOR.Focuser, one output line each:
'   link=1, link=0, move=N, halt, state, and connected=1, connected=0, connected,
'   version (InterfaceVersion), settle (polls IsMoving until False, for up to 30 s),
'   devicestate (its items' names and types), use=NAME (the focuser NAME from here on, made
'   at its first use; the first is "a"), release (the current one is released)
' "<command> ok Link=<Link> IsMoving=<IsMoving>" or "<command> error <hex number> <description>";
' the connected commands read Connected in place of Link, version and devicestate show
' what they read.
Dim focuser, i, command, parts, shown, started, item, focusers

On Error Resume Next
Set focusers = CreateObject("Scripting.Dictionary")
Set focuser = CreateFocuser()
focusers.Add "a", focuser

For i = 0 To WScript.Arguments.Count - 1
  command = WScript.Arguments(i)
  parts = Split(command, "=")
  Err.Clear
  Select Case parts(0)
    Case "link"
      focuser.Link = (parts(1) = "1")
    Case "connected"
      If UBound(parts) > 0 Then focuser.Connected = (parts(1) = "1")
    Case "move"
      focuser.Move CLng(parts(1))
    Case "halt"
      focuser.Halt
    Case "version"
      shown = " ok InterfaceVersion=" & focuser.InterfaceVersion
    Case "settle"
      ' Timer wraps at midnight; a poll that sees it wrap just goes on.
      started = Timer
      Do While focuser.IsMoving And Abs(Timer - started) < 30
      Loop
    Case "devicestate"
      shown = " ok"
      For Each item In focuser.DeviceState
        shown = shown & " " & item.Name & "=" & TypeName(item.Value)
      Next
      shown = shown & " IsMoving=" & focuser.DeviceState.Item(0).Value
    Case "use"
      If Not focusers.Exists(parts(1)) Then focusers.Add parts(1), CreateFocuser()
      Set focuser = focusers(parts(1))
    Case "release"
      For Each item In focusers.Keys
        If focusers(item) Is focuser Then focusers.Remove item
      Next
      Set focuser = Nothing
    Case "state"
    Case Else
      WScript.Echo command & " unknown command"
      WScript.Quit 3
  End Select
  If Err.Number <> 0 Then
    WScript.Echo command & " error " & Hex(Err.Number) & " " & Err.Description
  ElseIf parts(0) = "version" Or parts(0) = "devicestate" Then
    WScript.Echo command & shown
  ElseIf parts(0) = "release" Then
    WScript.Echo command & " ok"
  ElseIf parts(0) = "connected" Then
    WScript.Echo command & " ok Connected=" & focuser.Connected & " IsMoving=" & focuser.IsMoving
  Else
    WScript.Echo command & " ok Link=" & focuser.Link & " IsMoving=" & focuser.IsMoving
  End If
Next
WScript.Quit 0

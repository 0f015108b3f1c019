' Runs the commands given as arguments on one PEXTOR.Focuser, one output line each:
'   link=1, link=0, move=N, halt, state, copy=FILE (FILE into the folder %PEXTOR_STAGE_WIN%
'   as the controller library), driverinfo
' "<command> ok Link=<Link> IsMoving=<IsMoving>" ("driverinfo <DriverInfo> / Link=..." for
' driverinfo) or
' "<command> error <number> <description> / Link=<Link> IsMoving=<IsMoving>", the number in
' decimal for runtime errors (1 to 65535) and in hex (0x...) otherwise.
Dim focuser, shell, folder, i, command, parts, number, description, state, info

On Error Resume Next
Set focuser = CreateFocuser()
Set shell = CreateObject("WScript.Shell")
folder = shell.ExpandEnvironmentStrings("%PEXTOR_STAGE_WIN%")

For i = 0 To WScript.Arguments.Count - 1
  command = WScript.Arguments(i)
  parts = Split(command, "=", 2)
  Err.Clear
  Select Case parts(0)
    Case "link"
      focuser.Link = (parts(1) = "1")
    Case "move"
      focuser.Move CLng(parts(1))
    Case "halt"
      focuser.Halt
    Case "copy"
      ' Wine's FileSystemObject.CopyFile hangs when both file names are the same; cmd's does not.
      number = shell.Run("cmd /c copy /y """ & parts(1) & """ """ & folder & _
                         "\PellanvordPEXTOR_DLL.dll"" >nul", 0, True)
      If number <> 0 Then
        Err.Raise vbObjectError + 1, "library_fault.vbs", "copy exited with " & number
      End If
    Case "driverinfo"
      info = focuser.DriverInfo
    Case "state"
    Case Else
      WScript.Echo command & " unknown command"
      WScript.Quit 3
  End Select
  number = Err.Number
  description = Err.Description
  Err.Clear
  state = "Link=" & focuser.Link & " IsMoving=" & focuser.IsMoving
  If number = 0 And parts(0) = "driverinfo" Then
    WScript.Echo parts(0) & " " & info & " / " & state
  ElseIf number = 0 Then
    WScript.Echo parts(0) & " ok " & state
  ElseIf number > 0 And number < 65536 Then
    WScript.Echo parts(0) & " error " & number & " " & description & " / " & state
  Else
    WScript.Echo parts(0) & " error 0x" & Hex(number) & " " & description & " / " & state
  End If
Next
WScript.Quit 0

' A script client of PEXTOR.Focuser that opens its setup dialog. Runs its arguments in order
' on one object:
'   clear             delete the four settings and the options from the profile
'   set:Name=Value    write one setting as text
'   setup             call SetupDialog; prints "setup ok" or "setup error <number> <description>"
'   stored            prints "stored Name=[<text>]" (or "stored Name absent") for each setting
' The profile key comes from PEXTOR_PROFILE_KEY, so a 64-bit host can name the 32-bit view
' where the profile lives. Wine's WScript.Shell cannot delete values (error 445), so the
' host's reg.exe does that.
Dim shell, key, focuser, i, command, names, options, name, value

Set shell = CreateObject("WScript.Shell")
key = shell.Environment("PROCESS")("PEXTOR_PROFILE_KEY")
If key = "" Then
  WScript.Echo "PEXTOR_PROFILE_KEY is not set"
  WScript.Quit 3
End If
names = Array("Speed", "Reversed", "PWMFreq", "LEDEnabled")
' A case that set an option must not leave it to the next: clear takes them too.
options = Array("AsynchronousMove", "DiagnosticLog", "LongestMove")

On Error Resume Next
Set focuser = CreateFocuser()

For i = 0 To WScript.Arguments.Count - 1
  command = WScript.Arguments(i)
  Err.Clear
  If command = "clear" Then
    For Each name In names
      shell.Run "reg delete """ & key & """ /v " & name & " /f", 0, True
    Next
    For Each name In options
      shell.Run "reg delete """ & key & """ /v " & name & " /f", 0, True
    Next
  ElseIf Left(command, 4) = "set:" Then
    name = Mid(command, 5, InStr(command, "=") - 5)
    value = Mid(command, InStr(command, "=") + 1)
    shell.RegWrite key & "\" & name, value, "REG_SZ"
    If Err.Number <> 0 Then
      WScript.Echo command & " error " & Err.Number & " " & Err.Description
      WScript.Quit 2
    End If
  ElseIf command = "setup" Then
    focuser.SetupDialog
    If Err.Number <> 0 Then
      WScript.Echo "setup error " & Err.Number & " " & Err.Description
    Else
      WScript.Echo "setup ok"
    End If
  ElseIf command = "stored" Then
    For Each name In names
      Err.Clear
      value = shell.RegRead(key & "\" & name)
      If Err.Number <> 0 Then
        WScript.Echo "stored " & name & " absent"
      Else
        WScript.Echo "stored " & name & "=[" & value & "]"
      End If
    Next
  Else
    WScript.Echo command & " unknown command"
    WScript.Quit 3
  End If
Next
WScript.Quit 0

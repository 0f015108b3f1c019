' Connects, says so, and holds the connection until the file named by the argument exists
' (at most 30 s); then ends without disconnecting, as a program that is closed does.
Dim focuser, files, started
Set focuser = CreateFocuser()
focuser.Link = True
WScript.Echo "holder: connected"
Set files = CreateObject("Scripting.FileSystemObject")
started = Timer
Do While Not files.FileExists(WScript.Arguments(0)) And Abs(Timer - started) < 30
Loop
WScript.Echo "holder: ends"

' A script whose last line is a Move: with Asynchronous Move on, that Move returns while the
' motor runs, and the script ends at once.
Dim focuser
Set focuser = CreateObject("PEXTOR.Focuser")
focuser.Link = True
WScript.Echo "script: its last line is Move 500"
focuser.Move 500

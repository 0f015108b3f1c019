' Put in front of each VBScript client of the tests (cscript here has no include: a .wsf job
' and ExecuteGlobal both fail under Wine), by script_with_prelude in wine_lib.sh.
Option Explicit

' The script's PEXTOR.Focuser; a failed creation ends the script with exit status 2.
Function CreateFocuser()
  On Error Resume Next
  Set CreateFocuser = CreateObject("PEXTOR.Focuser")
  If Err.Number <> 0 Then
    WScript.Echo "create error " & Hex(Err.Number) & " " & Err.Description
    WScript.Quit 2
  End If
End Function

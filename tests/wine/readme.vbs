' The README's script, line for line, after the Dim the prelude's Option Explicit asks for.
Dim focuser
Set focuser = CreateObject("PEXTOR.Focuser")
focuser.Link = True          ' connect
focuser.Move 500             ' half a second outward; returns when the motor has stopped
focuser.Move -500            ' and back
focuser.Link = False         ' disconnect

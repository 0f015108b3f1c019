' A fresh PEXTOR.Focuser's fixed answers and its not-implemented members, then the members of
' interface versions 3 and 4, as a script sees them: "<member> <value> <type>" or
' "<member> error <hex number>|<source>|<description>".
Dim focuser, value, actions, action, count, state, item

Sub Report(member, value)
  If Err.Number <> 0 Then
    WScript.Echo member & " error " & Hex(Err.Number) & "|" & Err.Source & "|" & Err.Description
  Else
    WScript.Echo member & " " & value & " " & TypeName(value)
  End If
  Err.Clear
End Sub

On Error Resume Next
Set focuser = CreateFocuser()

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

' Interface version 3.
value = Empty : value = focuser.InterfaceVersion : Report "InterfaceVersion", value
value = Empty : value = focuser.Connected : Report "Connected", value
value = Empty : value = focuser.Name : Report "Name", value
value = Empty : value = focuser.Description : Report "Description", value
value = Empty : value = focuser.DriverInfo : Report "DriverInfo", value
value = Empty : value = focuser.DriverVersion : Report "DriverVersion", value
value = Empty : focuser.InterfaceVersion = 2 : Report "InterfaceVersion=2", value

' SupportedActions: an empty collection, walked with For Each and counted.
Set actions = Nothing : Set actions = focuser.SupportedActions : Report "SupportedActions", TypeName(actions)
value = Empty : value = actions.Count : Report "SupportedActions.Count", value
count = 0
For Each action In actions
  count = count + 1
  WScript.Echo "SupportedActions item " & action
Next
Report "SupportedActions For Each items", count
value = Empty : value = actions(0) : Report "SupportedActions(0)", value
value = Empty : value = actions.Item(-1) : Report "SupportedActions.Item(-1)", value

value = Empty : value = focuser.Action("Home", "") : Report "Action(""Home"", """")", value
value = Empty : value = focuser.Action("", "x") : Report "Action("""", ""x"")", value
value = Empty : focuser.CommandBlind ":GR#" : Report "CommandBlind "":GR#""", value
value = Empty : focuser.CommandBlind ":GR#", True : Report "CommandBlind "":GR#"", True", value
value = Empty : value = focuser.CommandBool(":GR#") : Report "CommandBool("":GR#"")", value
value = Empty : value = focuser.CommandBool(":GR#", False) : Report "CommandBool("":GR#"", False)", value
value = Empty : value = focuser.CommandString(":GR#") : Report "CommandString("":GR#"")", value
value = Empty : value = focuser.CommandString(":GR#", True) : Report "CommandString("":GR#"", True)", value
' Raw is optional, Command is not, and nothing more is taken.
value = Empty : focuser.CommandBlind : Report "CommandBlind", value
value = Empty : focuser.CommandBlind ":GR#", True, 1 : Report "CommandBlind "":GR#"", True, 1", value

' Dispose succeeds and the object stays usable, through old and new names alike.
value = Empty : focuser.Dispose : Report "Dispose", value
value = Empty : value = focuser.MaxStep : Report "MaxStep after Dispose", value
value = Empty : value = focuser.Name : Report "Name after Dispose", value
value = Empty : value = focuser.Connected : Report "Connected after Dispose", value

' Interface version 4: DeviceState walked with For Each and by index. The settings are
' absent, so Connect fails on reading "LEDEnabled"; Disconnect, never connected, does nothing.
value = Empty : value = focuser.Connecting : Report "Connecting", value
Set state = Nothing : Set state = focuser.DeviceState : Report "DeviceState", TypeName(state)
value = Empty : value = state.Count : Report "DeviceState.Count", value
For Each item In state
  WScript.Echo "DeviceState item " & item.Name & " " & TypeName(item.Value)
Next
Set item = Nothing : Set item = state.Item(0) : Report "DeviceState.Item(0)", TypeName(item)
value = Empty : value = item.Name : Report "DeviceState.Item(0).Name", value
value = Empty : value = item.Value : Report "DeviceState.Item(0).Value", value
Set item = Nothing : Set item = state(1) : Report "DeviceState(1)", TypeName(item)
value = Empty : value = item.Name : Report "DeviceState(1).Name", value
value = Empty : value = TypeName(item.Value) : Report "TypeName(DeviceState(1).Value)", value
value = Empty : value = state.Item(2) : Report "DeviceState.Item(2)", value
value = Empty : focuser.Connect : Report "Connect", value
value = Empty : value = focuser.Connected : Report "Connected after Connect", value
value = Empty : focuser.Disconnect : Report "Disconnect", value
WScript.Quit 0

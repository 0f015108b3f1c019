// The Focuser.

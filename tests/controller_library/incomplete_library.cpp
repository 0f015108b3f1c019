// Every entry point of the controller library but PEXTOR_LEDGreen, to see the binding
// report the missing one.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int PEXTOR_Open() { return 1; }
EXPORT int PEXTOR_Reset() { return 1; }
EXPORT int PEXTOR_Close() { return 1; }
EXPORT int PEXTOR_FocuserSpeed(short) { return 1; }
EXPORT int PEXTOR_PWMFreq(short) { return 1; }
EXPORT int PEXTOR_SetAll(short, short) { return 1; }
EXPORT int PEXTOR_FocuserForward() { return 1; }
EXPORT int PEXTOR_FocuserReverse() { return 1; }
EXPORT int PEXTOR_FocuserOff() { return 1; }
EXPORT int PEXTOR_LEDRed() { return 1; }
EXPORT int PEXTOR_LEDOff() { return 1; }
EXPORT int PEXTOR_LEDOn() { return 1; }
EXPORT int PEXTOR_FocuserStatus() { return 0; }
EXPORT int PEXTOR_LEDStatus() { return 0; }
EXPORT int PEXTOR_PWMStatus() { return 0; }
EXPORT int PEXTOR_Status() { return 0; }

// The conversions of settings.h.

// Every test program keeps each shared library it ever loaded mapped until
// the process ends: dlclose here is a no-op that the whole process binds to.
//
// SDL, the GL loader and Mesa unload their libraries when the display or the
// window closes. A library unloaded before the leak checker runs at exit
// leaves its own allocations with frames the checker cannot name
// ("<unknown module>"), so the suppressions for the system's graphics and
// desktop libraries could not match, and whether they matched depended on
// which thread closed what first. With nothing ever unloaded every frame is
// named, and our own leaks are reported as before.

extern "C" int dlclose(void*) { return 0; }

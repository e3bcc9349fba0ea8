// The plug-in's exported interface.  The frame only: the plug-in issue fills it in.
extern "C" __attribute__((visibility("default"))) int DLLVersion() { return 0; }

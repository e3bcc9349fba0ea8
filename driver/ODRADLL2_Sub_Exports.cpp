// The balloon driver's exported interface.  The frame only: the driver issue fills it in.
extern "C" __attribute__((visibility("default"))) int DLLVersion() { return 0; }

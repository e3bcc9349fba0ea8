// The exported C interface of libKolvar_Dll.so.  The frame only: the engine issues fill it in.
extern "C" __attribute__((visibility("default"))) int Kolvar_MatLabInit() { return -2; }
extern "C" __attribute__((visibility("default"))) void Kolvar_MatLabClose() {}

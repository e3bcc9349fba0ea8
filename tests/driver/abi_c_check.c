/* Compiled as ISO C11 with -Wpedantic -Werror: proves that odra_driver.h is plain C.  When given the path of the
 * built driver, it also binds and calls a few exports the way a C host would. */
#include "odra_driver.h"

#include "abi_c_check_support.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    Check(library != NULL, "dlopen");
    if (library != NULL) {
      int32_t (*version)(void) = NULL;
      int32_t (*freeID)(void) = NULL;
      int32_t (*makeCurrent)(int32_t) = NULL;
      void (*name)(char*, int32_t) = NULL;
      char text[16];
      Bind(library, "DLLVersion", &version, sizeof version);
      Bind(library, "CI_GetFreeID", &freeID, sizeof freeID);
      Bind(library, "CI_MakeCurrent", &makeCurrent, sizeof makeCurrent);
      Bind(library, "DLLGetName", &name, sizeof name);
      if (version != NULL && freeID != NULL && makeCurrent != NULL && name != NULL) {
        Check(version() == 1000000, "DLLVersion");
        Check(freeID() == 1, "CI_GetFreeID");
        Check(makeCurrent(1) == 1, "CI_MakeCurrent");
        name(text, 15);
        Check(strcmp(text, "Vantu") == 0, "DLLGetName");
      }
      dlclose(library);
    }
  }
  return failures == 0 ? 0 : 1;
}

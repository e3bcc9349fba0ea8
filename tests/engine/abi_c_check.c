/* Compiled as ISO C11 with -Wpedantic -Werror: proves that kolvar_abi.h is plain C.  When given the path of the
 * built library, it also binds and calls a few exports the way a C caller would. */
#include "kolvar_abi.h"

#include "abi_c_check_support.h"

int main(int argc, char** argv) {
  SFIO record;
  SfResponseRequest request;
  memset(&record, 0, sizeof record);
  memset(&request, 0, sizeof request);
  Check(sizeof(SfioWay) == 32 && sizeof(SFIO) == 72 && sizeof(SfResponseRequest) == 56, "record sizes");
  Check(offsetof(SFIO, arraytype) == 64 && offsetof(SfResponseRequest, tw_im) == 48, "record offsets");
  Check(KOLVAR_STATUS_OK == 1 && KOLVAR_STATUS_FAILED == -1 && KOLVAR_STATUS_INIT_FAILED == -2, "status values");

  if (argc > 1) {
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    Check(library != NULL, "dlopen");
    if (library != NULL) {
      Kolvar_MatLabInit_Fn init = NULL;
      Kolvar_Get_Frequencies_Fn frequencies = NULL;
      Kolvar_Get_Error_Fn error = NULL;
      Bind(library, "Kolvar_MatLabInit", &init, sizeof init);
      Bind(library, "Kolvar_Get_Frequencies", &frequencies, sizeof frequencies);
      Bind(library, "Kolvar_Get_Error", &error, sizeof error);
      if (init != NULL && frequencies != NULL && error != NULL) {
        double grid[215];
        int count = 0;
        char text[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        Check(init() == KOLVAR_STATUS_OK, "Kolvar_MatLabInit");
        Check(frequencies(215, &count, grid) == KOLVAR_STATUS_OK && count == 215, "Kolvar_Get_Frequencies");
        Check(grid[0] == 50.0 && grid[214] == 24000.0, "frequency ends");
        Check(error(text, 8) == 0 && text[0] == 0 && text[7] == 0, "Kolvar_Get_Error");
      }
      dlclose(library);
    }
  }
  return failures == 0 ? 0 : 1;
}

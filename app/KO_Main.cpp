// Program entry of the designer.  Until the main window exists the program says what it is and which
// version it is.
#include <cstdio>

#include "BuildVersion.h"

int main() {
  std::printf("Vantu %s: design tool for steerable loudspeaker columns (Dunmar)\n",
              platform::BuildVersionText(true).c_str());
  return 0;
}

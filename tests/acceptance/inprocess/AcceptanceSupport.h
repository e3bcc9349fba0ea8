#pragma once

// The designer as a user meets it, in process: the real main window, the real simulation page and the real engine
// and model archives of the program folder.  The file dialogs and message boxes are scripted as in the window
// tests; everything else (keys, menus, graphs, files) is the program's own.

#include "../../app/ui/KOMainTestSupport.h"
#include "KO_Simul_Frame.h"

namespace acceptance {

class AcceptanceTest : public kotest::KOTest {
 protected:
  AcceptanceTest() { Set_SimulPageFactoryForTests({}); }
  TFrame_Simul& SimulPage() { return dynamic_cast<TFrame_Simul&>(window->Frame_Simul()); }
};

}  // namespace acceptance

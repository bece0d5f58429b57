// Sateluk, the non-hierarchical clustering front-end: starts the main window in the program directory.
#include "run_front_end.h"
#include "sateluk_profile.h"
#include "sateluk_window.h"

int main(int argc, char** argv) {
  return kv::frontend::runFrontEnd<kv::frontend::SatelukWindow>(argc, argv, kv::frontend::satelukProfile());
}

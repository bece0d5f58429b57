// Velku, the ordination front-end: starts the main window in the program directory.
#include "run_front_end.h"
#include "velku_profile.h"
#include "velku_window.h"

int main(int argc, char** argv) {
  return kv::frontend::runFrontEnd<kv::frontend::VelkuWindow>(argc, argv, kv::frontend::velkuProfile());
}

// Pondrevi, the hierarchical classification front-end: starts the main window in the program directory.
#include "pondrevi_profile.h"
#include "pondrevi_window.h"
#include "run_front_end.h"

int main(int argc, char** argv) {
  return kv::frontend::runFrontEnd<kv::frontend::PondreviWindow>(argc, argv, kv::frontend::pondreviProfile());
}

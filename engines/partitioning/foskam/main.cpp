// Program entry of FOSKAM.
#include "foskam_main.h"

int main() { return kv::FoskamMain(); }

// Program entry of PELDUAR.
#include "pelduar_main.h"

int main() { return kv::PelduarMain(); }

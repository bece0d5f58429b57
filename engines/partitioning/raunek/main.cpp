// Program entry of RAUNEK.
#include "raunek_main.h"

int main() { return kv::RaunekMain(); }

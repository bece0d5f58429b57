// Program entry of BISTELO.
#include "bistelo_main.h"

int main() { return kv::BisteloMain(); }

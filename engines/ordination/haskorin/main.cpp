// Program entry of HASKORIN.
#include "haskorin_main.h"

int main() { return kv::HaskorinMain(); }

// Program entry of DORPE.
#include "dorpe_main.h"

int main() { return kv::DorpeMain(); }

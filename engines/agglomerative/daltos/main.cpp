// Program entry of DALTOS.
#include "daltos_main.h"

int main() { return kv::DaltosMain(); }

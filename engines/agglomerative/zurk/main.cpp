// Program entry of ZURK.
#include "zurk_main.h"

int main() { return kv::ZurkMain(); }

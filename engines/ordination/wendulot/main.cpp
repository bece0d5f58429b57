// Program entry of WENDULOT.
#include "wendulot_main.h"

int main() { return kv::WendulotMain(); }

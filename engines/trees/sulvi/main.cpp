// Program entry of SULVI.
#include "sulvi_main.h"

int main() { return kv::SulviMain(); }

// Program entry of GOVIR.
#include "govir_main.h"

int main() { return kv::GovirMain(); }

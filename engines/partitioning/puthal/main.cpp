// Program entry of PUTHAL.
#include "puthal_main.h"

int main() { return kv::PuthalMain(); }

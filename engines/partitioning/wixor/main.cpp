// Program entry of WIXOR.
#include "wixor_main.h"

int main() { return kv::WixorMain(); }

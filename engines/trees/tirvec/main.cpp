// Program entry of TIRVEC.
#include "tirvec_main.h"

int main() { return kv::TirvecMain(); }

// Program entry of QORVEL.
#include "qorvel_main.h"

int main() { return kv::QorvelMain(); }

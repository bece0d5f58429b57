// Program entry of GANDEM.
#include "gandem_main.h"

int main() { return kv::GandemMain(); }

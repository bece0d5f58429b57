// Program entry of KEFLU.
#include "keflu_main.h"

int main() { return kv::KefluMain(); }

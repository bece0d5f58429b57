// Program entry of TELIRAB.
#include "telirab_main.h"

int main() { return kv::TelirabMain(); }

// Program entry of YUBE.
#include "yube_main.h"

int main() { return kv::YubeMain(); }

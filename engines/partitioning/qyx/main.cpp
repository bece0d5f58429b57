// Program entry of QYX.
#include "qyx_main.h"

int main() { return kv::QyxMain(); }

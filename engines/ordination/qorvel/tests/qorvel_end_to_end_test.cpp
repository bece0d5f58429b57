// placeholder
#include <gtest/gtest.h>
TEST(QorvelEndToEnd, Placeholder) {}

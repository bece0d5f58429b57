// placeholder
#include <gtest/gtest.h>
TEST(SpanningTree, Builds) {}

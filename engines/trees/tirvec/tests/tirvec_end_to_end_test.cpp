// TIRVEC run as a program (placeholder while the cases are written).
#include <gtest/gtest.h>
TEST(TirvecProgram, Builds) { SUCCEED(); }

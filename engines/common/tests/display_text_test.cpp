// Text from files as messages show it: control and stray bytes escaped, UTF-8 kept.
#include "display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string in;
  std::string shown;
};

class DisplayTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayTextTest, EscapesWhatATerminalWouldActOn) {
  EXPECT_EQ(kv::displayText(GetParam().in), GetParam().shown);
  EXPECT_EQ(kv::displayText(GetParam().shown), GetParam().shown);  // a second pass changes nothing
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayTextTest,
    ::testing::Values(Case{"data.dat, record 4: found 'x1'", "data.dat, record 4: found 'x1'"},
                      Case{std::string("a\0b", 3), "a\\x00b"}, Case{"\x1b[2J\r\t\x7f", "\\x1B[2J\\x0D\\x09\\x7F"},
                      Case{"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x8C\xB2", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x8C\xB2"},
                      // stray bytes: a lone continuation, a cut sequence, an overlong form, a surrogate
                      Case{"\x80 \xC3 \xC0\xAF \xED\xA0\x80", "\\x80 \\xC3 \\xC0\\xAF \\xED\\xA0\\x80"},
                      Case{"\xFF\xFE" "5", "\\xFF\\xFE5"}));

TEST(QuotedName, ShowsALeadingBlank) { EXPECT_EQ(kv::quotedName(" data.dat"), "' data.dat'"); }

}  // namespace

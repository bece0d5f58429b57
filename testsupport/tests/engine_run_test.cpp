// Tests of the checks the engines' end-to-end tests share: the report's head, and the report as
// the window shows it.
#include "kvtest/engine_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(ReportHead, BeginsWithTheHeadAndNothingMoreIsAsked) {
  kvtest::expectBeginsWith(Lines{"a", "b", "c"}, Lines{"a", "b"});
  kvtest::expectBeginsWith(Lines{"a"}, Lines{});
}

void headLongerThanTheReport() { kvtest::expectBeginsWith(Lines{"a"}, Lines{"a", "b"}); }
void headThatDiffers() { kvtest::expectBeginsWith(Lines{"a", "x", "c"}, Lines{"a", "b"}); }

// A report shorter than its head stops the test (later checks index it); a different line does not.
TEST(ReportHead, ShorterIsFatalDifferentIsNot) {
  EXPECT_FATAL_FAILURE(headLongerThanTheReport(), "head.size()");
  EXPECT_NONFATAL_FAILURE(headThatDiffers(), "head");
}

TEST(ShownInOrder, TheWindowMayShowMoreThanTheReport) {
  kvtest::expectShownInOrder(Lines{"b", "d"}, Lines{"a", "b", "c", "d", "e"});
  // The same line twice in the report must stand twice in the window.
  kvtest::expectShownInOrder(Lines{"b", "b"}, Lines{"b", "x", "b"});
}

void outOfOrder() { kvtest::expectShownInOrder(Lines{"d", "b"}, Lines{"a", "b", "c", "d"}); }
void twiceInTheReportOnceInTheWindow() { kvtest::expectShownInOrder(Lines{"b", "b"}, Lines{"a", "b"}); }
void emptyLineMissing() { kvtest::expectShownInOrder(Lines{"a", "", "b"}, Lines{"a", "b"}); }

TEST(ShownInOrder, TheFirstLineMissingFromTheWindowIsNamed) {
  EXPECT_FATAL_FAILURE(outOfOrder(), "report line not shown in the window: [b]");
  EXPECT_FATAL_FAILURE(twiceInTheReportOnceInTheWindow(), "report line not shown in the window: [b]");
  EXPECT_FATAL_FAILURE(emptyLineMissing(), "report line not shown in the window: []");
}

// Lines before `from` (a heading in the report only) and, when asked, empty lines are passed over.
TEST(ShownInOrder, HeadingAndEmptyLinesPassedOverWhenAsked) {
  kvtest::expectShownInOrder(Lines{"heading", "a", "b"}, Lines{"a", "b"}, 1);
  kvtest::expectShownInOrder(Lines{"a", "", "b", ""}, Lines{"a", "b"}, 0, true);
}

}  // namespace

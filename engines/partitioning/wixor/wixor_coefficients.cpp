// WIXOR's coefficient names and the codes it computes.
#include "wixor_coefficients.h"

#include <array>

namespace kv {
namespace {

// Two separate lists describe a code: this table, indexed by the code itself, gives the printed
// name, and hasSeedFormula gives the codes that can be computed. Blank entries hold their places,
// since removing one would shift the later names.
constexpr std::array<std::string_view, kWixorCoefficientCodes> kNames = {
    "",
    "PHI",
    "BARONI-URBANI - BUSER 1",
    "YULE",
    "JACCARD",
    "SIMPLE MATCHING",
    "RUSSELL - RAO",
    "SORENSEN",
    "ROGERS - TANIMOTO",
    "BARONI-URBANI - BUSER 2",
    "OCHIAI",
    "ANDERBERG 1",
    "ANDERBERG 2",
    "KULCZYNSKI SYMMETRIC",
    "SOKAL - SNEATH",
    "FAITH",
    "",
    "",
    "CHORD D. (BINARY CASE)",
    "EUCLIDEAN D. (BINARY CASE)",
    "",
    "CORRELATION",
    "PERCENTAGE DIFFERENCE",
    "RUZICKA",
    "SIMILARITY RATIO",
    "HORN",
    "",
    "",
    "",
    "",
    "",
    "CITY BLOCK METRIC",
    "MEAN CHARACTER DIFFERENCE",
    "CANBERRA METRIC",
    "CANBERRA M./NO. OF VARS",
    "EUCLIDEAN DISTANCE",
    "CHORD DISTANCE",
    "ANGULAR SEPARATION",
    "PENROSE SIZE",
    "PENROSE SHAPE",
    "BALAKRISHNAN - SHANGVI",
    "",
    "",
    "GENERALIZED DISTANCE",
};

}  // namespace

std::string_view wixorCoefficientName(std::int32_t code) {
  // The range test must precede the cast, which would turn -1 into a huge index that operator[]
  // need not check.
  if (code < 0 || code >= kWixorCoefficientCodes) return "";
  return kNames[static_cast<std::size_t>(code)];
}

bool hasSeedFormula(std::int32_t code) {
  // Code 43 matches no range, so checkParameters rejects it with its name in the message; 20 is
  // rejected without one.
  return (code >= 1 && code <= 15) || code == 18 || code == 19 || (code >= 21 && code <= 25) ||
         (code >= 31 && code <= 40);
}

}  // namespace kv

// The coefficient and standardization menus every front-end shows, as tables, and their rules.
#include "selection_menus.h"

namespace kv::frontend {

namespace {

using G = CoefficientGroup;

// Holds the menu rows as constant tables and works out how picking a coefficient changes the
// menus. Callers list the rows through spans or look one up by its code, and get references and
// pointers into the tables themselves, which live as long as the program. Menu changes are built
// as values with optional fields: coefficientResetChanges makes one from a code, and then lays a
// later change over an earlier one. The rows here must stay in the order of CoefficientGroup,
// because coefficientGroup uses the enumerator as an index.
constexpr CoefficientGroupItem kGroups[] = {
    {G::Binary, "Forbinarydata1", "For &binary data"},
    {G::Ordinal, "Forordinaldata1", "For &ordinal data"},
    {G::RatioScale, "Forratioscaledata1", "For &ratio scale data"},
    {G::Mixed, "Formixeddata1", "For &mixed data"},
};

// Rows stand in menu order, not code order: code 15 follows 19, and 20 follows 40. Codes must stay
// unique, since findCoefficientItem returns the first match. A row's group does not decide whether
// it takes a standardization: codes 20, 21 and 50 are ratio scale rows, yet
// coefficientResetChanges disables that menu for them.
constexpr CoefficientItem kCoefficients[] = {
    {"PHI1", "&PHI", 1, "PHI coefficient", G::Binary},
    {"Yule1", "&Yule", 3, "Yule: 1 - [ad-bc]/[ad+bc]", G::Binary},
    {"Jaccard1", "&Jaccard", 4, "Jaccard: 1 - a/[a+b+c]", G::Binary},
    {"Simplematching1", "&Simple matching", 5, "Simple matching c.: 1 - [a+d]/[a+b+c+d]", G::Binary},
    {"RusselRao1", "&Russell - Rao", 6, "Russell-Rao: 1 - a/[a+b+c+d]", G::Binary},
    {"Sorensen1", "Sore&nsen", 7, "Sorensen: 1 - 2a/[2a+b+c]", G::Binary},
    {"RogersTanimoto1", "Rogers - &Tanimoto", 8, "Rogers-Tanimoto: 1 - [a+d]/[a+2b+2c+2d]", G::Binary},
    {"BaroniUrbaniBuser1", "&Baroni-Urbani - Buser", 9, "Baroni-Urbani - Buser", G::Binary},
    {"Ochiai1", "&Ochiai", 10, "Ochiai: 1 - a/sqrt[(a+b)(a+c)]", G::Binary},
    {"Anderberg11", "Anderberg &1", 11, "Anderberg 1", G::Binary},
    {"Anderberg21", "Anderberg &2", 12, "Anderberg 2", G::Binary},
    {"Kulczynskisymmetric1", "Kulc&zynski symmetric", 13, "Kulczynski symmetric", G::Binary},
    {"SokalSneath1", "So&kal - Sneath", 14, "Sokal-Sneath: 1 - a/[a+2b+2c]", G::Binary},
    {"Chord2", "&Chord ", 18, "Chord for binary data", G::Binary},
    {"Euclidean1", "&Euclidean", 19, "Euclidean: sqrt[b+c]", G::Binary},
    {"Faith1", "&Faith", 15, "Faith: 1 - [a+d/2]/[a+b+c+d]", G::Binary},
    {"N7", "&Goodman-Kruskal lambda", 60, "Goodman-Kruskal", G::Ordinal},
    {"Kendallstau1", "&Kendall's tau", 61, "Kendalls tau", G::Ordinal},
    {"Tolneksdiscordance1", "Tolnek's &discordance", 62, "Discordance", G::Ordinal},
    {"Correlation1", "&Correlation", 21, "1 - Correlation", G::RatioScale},
    {"Percentagedifference1", "Bra&y - Curtis", 22, "Bray - Curtis formula", G::RatioScale},
    {"Ruzicka1", "&Ruzicka", 23, "1 - Ruzicka index", G::RatioScale},
    {"Similarityratio1", "&Similarity ratio", 24, "1 - Similarity ratio", G::RatioScale},
    {"Horn1", "&Horn", 25, "Horn", G::RatioScale},
    {"Cityblock1", "City bloc&k", 31, "City block (Manhattan)", G::RatioScale},
    {"Meancharacterdiff1", "&Mean character diff.", 32, "Mean character difference", G::RatioScale},
    {"Canberra1", "C&anberra", 33, "Canberra metric", G::RatioScale},
    {"NormalizedCanberra1", "&Normalized Canberra", 34, "Canberra / N", G::RatioScale},
    {"Euclideandistance1", "&Euclidean distance", 35, "Euclidean distance", G::RatioScale},
    {"Chord1", "Chor&d", 36, "Chord distance", G::RatioScale},
    {"Angularseparation1", "Ang&ular separation", 37, "Angular separation", G::RatioScale},
    {"BalakrishnanShangvi1", "&Balakrishnan - Shangvi", 40, "Balakrishnan-Shangvi", G::RatioScale},
    {"Weighteddissimilarity1", "&Weighted dissimilarity", 20, "Weighted dissimilarity", G::RatioScale},
    {"Generalizeddistance1", "Genera&lized distance...", 50, "Generalized distance", G::RatioScale},
    {"Gowerformula1", "&Gower formula...", 41, "Gower", G::Mixed},
    {"Distance1", "&Distance...", 42, "Distance for mixed data", G::Mixed},
};

// A row with a prompt has a status text that ends in a space, because the constant's text is
// joined straight on: "Log " and "10" give "Log 10".
constexpr StandardizationItem kStandardizations[] = {
    {"Nostandardization1", "&No standardization", 0, nullptr, "No standardization"},
    {"Stdeviationofvars1", "&St. deviation of vars", 1, nullptr, "Standard deviation of vars"},
    {"Rangeofvariables1", "&Range of variables", 2, nullptr, "Range of vars"},
    {"Logarithmictransformation1", "&Logarithmic transformation...", 3, "Enter base of logarithm", "Log "},
    {"Clymo1", "&Clymo...", 4, "Enter exponent", "Clymo, c= "},
    {"Powerexponential1", "&Power (exponential)...", 5, "Enter c in exponent 1/c", "Power 1/c with c= "},
    {"Arcsin1", "&Arc sin", 6, nullptr, "Arc sin (Sqrt x))"},
};

}  // namespace

std::span<const CoefficientGroupItem> coefficientGroups() { return kGroups; }
std::span<const CoefficientItem> sharedCoefficientItems() { return kCoefficients; }
std::span<const StandardizationItem> standardizationItems() { return kStandardizations; }

// Indexes without a range check, so group must be one of the four enumerators.
const CoefficientGroupItem& coefficientGroup(CoefficientGroup group) { return kGroups[static_cast<std::size_t>(group)]; }

// Searches by code because codes have gaps and are out of order; 38, for example, has no row and
// gives nullptr, so callers must test the result.
const CoefficientItem* findCoefficientItem(std::int32_t code) {
  for (const CoefficientItem& item : kCoefficients) {
    if (item.code == code) return &item;
  }
  return nullptr;
}

// Code 0 is a real row, "No standardization", so nullptr means an unknown code and not the absence
// of a standardization.
const StandardizationItem* findStandardizationItem(std::int32_t code) {
  for (const StandardizationItem& item : kStandardizations) {
    if (item.code == code) return &item;
  }
  return nullptr;
}

// Merges field by field and returns this object, so calls can be chained. Widths 280 and 220
// followed by a change that sets only panel 1 to 300 end as 280 and 300.
MenuChanges& MenuChanges::then(const MenuChanges& other) {
  // Tests whether a value is present, not what it is, so a change to false overrides an earlier
  // true.
  if (other.coefficientMenu) coefficientMenu = other.coefficientMenu;
  if (other.standardizationMenu) standardizationMenu = other.standardizationMenu;
  if (other.objectsAs) objectsAs = other.objectsAs;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (other.groups[g]) groups[g] = other.groups[g];
  }
  for (std::size_t p = 0; p < panelWidths.size(); ++p) {
    if (other.panelWidths[p]) panelWidths[p] = other.panelWidths[p];
  }
  return *this;
}

MenuChanges coefficientResetChanges(std::int32_t code, const std::array<std::optional<int>, 3>& offWidths) {
  MenuChanges c;
  // The two conditions share no code. Codes 38 and 39 fall between the ranges of the second one
  // and belong here, while 40 belongs there. A new coefficient code must be added to one of them,
  // or picking it leaves the standardization menu as it was.
  const bool withoutStandardization = (code >= 1 && code <= 21) || code == 38 || code == 39 || isMixedDataCode(code) ||
                                      code == 50 || (code >= 60 && code <= 62);
  const bool withStandardization = (code >= 22 && code <= 37) || code == 40;
  if (withoutStandardization) {
    c.standardizationMenu = false;
    // Copies all three entries; an empty one leaves its panel's width alone.
    c.panelWidths = offWidths;
  } else if (withStandardization) {
    c.standardizationMenu = true;
    // The third width is left out and so stays empty, which keeps panel 2 as it is.
    c.widths(kStandardizationPanelWidths[0], kStandardizationPanelWidths[1]);
  }
  // Stands outside the branches, so that a code in neither set, such as 0, still enables the
  // group. The coefficient menu and its groups stay empty, that is, unchanged.
  c.objectsAs = true;
  return c;
}

}  // namespace kv::frontend

// Velku's "&Method" menu as a table, and the coefficient-menu rules that follow from the method.
#include "ordination_methods.h"

#include <cassert>

namespace kv::frontend {

namespace {

using P = MethodParent;

// Two constant tables describe the method menu, and the functions after them answer from those
// tables alone, so they share no changing state and can be called in any order. A method's code is
// also its index in the method table, which ties the order of the rows to the enum values. The
// coefficient-menu rules read the semimatrix flag from the same table and return a set of changes,
// where a field left unset means that the menu or panel stays as it is.
constexpr MethodParentItem kParents[] = {
    {P::PrincipalComponents, "PCA1", "&Principal components analysis (PCA)"},
    {P::Correspondence, "Correspondenceanalysis1", "&Correspondence analysis"},
    {P::CanonicalVariates, "CVA1", "Canonical &variates analysis (CVA) "},
};

using M = OrdinationMethod;
using W = ParameterWriter;

// Indexed by method code. Columns after the submenu: takes a semimatrix, variable scores, saves
// a matrix, rows are objects, parameter file, engine variant.
constexpr MethodItem kMethods[] = {
    {"Wendulot", "Principal c&oordinates analysis (PCoA)", M::PrincipalCoordinates, "WENDULOT",
     "Principal coordinates analysis", P::None, true, false, true, false, W::Wendulot, 0},
    {"Noncentered1", "&Non-centered", M::NoncenteredComponents, "HASKORIN", "Non-centered PCA",
     P::PrincipalComponents, false, true, false, false, W::Haskorin, 1},
    {"Centered1", "&Centered", M::CenteredComponents, "HASKORIN", "Centered PCA  ", P::PrincipalComponents, false,
     true, false, false, W::Haskorin, 2},
    {"Standardized1", "&Standardized", M::StandardizedComponents, "HASKORIN", "Standardized PCA  ",
     P::PrincipalComponents, false, true, false, false, W::Haskorin, 3},
    {"Rowbary", "&Objects at centroid of variables", M::ObjectsAtCentroid, "HASKORIN",
     "Correspondence analysis. Objects at centroid of variables", P::Correspondence, false, true, false, false,
     W::Haskorin, 0},
    {"Symmetric", "&Symmetric weighting", M::SymmetricWeighting, "HASKORIN",
     "Correspondence analysis. Symmetric weighting", P::Correspondence, false, true, false, false, W::Haskorin, 1},
    {"Colbary", "&Variables at centroid of objects", M::VariablesAtCentroid, "HASKORIN",
     "Correspondence analysis. Variables at centroid of objects", P::Correspondence, false, true, false, false,
     W::Haskorin, 2},
    {"Nonmetric", "Non-&metric multidimensional scaling", M::NonmetricScaling, "QORVEL", "Non-metric scaling",
     P::None, true, false, true, false, W::Qorvel, 0},
    {"PELDUAR", "C&anonical correlation analysis", M::CanonicalCorrelation, "PELDUAR",
     "Canonical correlation analysis", P::None, false, true, true, true, W::Pelduar, 0},
    {"RDA", "&Redundancy analysis (RDA)", M::Redundancy, "QUM", "Redundancy analysis", P::None, false, true, true,
     true, W::Redundancy, 0},
    {"YUBE", "Ca&nonical correspondence analysis", M::CanonicalCorrespondence, "YUBE",
     "Canonical correspondence analysis", P::None, false, true, false, true, W::Yube, 0},
    {"Nonspherized", "&Non-spherized scores", M::NonspherizedVariates, "BISTELO",
     "Canonical variates analysis. Non-spherized scores", P::CanonicalVariates, false, false, false, true,
     W::Bistelo, 0},
    {"Spherized", "&Spherized scores", M::SpherizedVariates, "BISTELO",
     "Canonical variates analysis. Spherized scores", P::CanonicalVariates, false, true, false, true, W::Bistelo,
     1},
};

}  // namespace

// The span views a static table, so it and references to its items stay valid for the whole run.
std::span<const MethodItem> ordinationMethods() { return kMethods; }
std::span<const MethodParentItem> ordinationMethodParents() { return kParents; }

// The code is used directly as the index, so the caller must pass 0 to 12; the asserts check this
// only in builds without NDEBUG.
const MethodItem& ordinationMethod(std::int32_t code) {
  assert(code >= 0 && code < static_cast<std::int32_t>(std::size(kMethods)));
  const MethodItem& item = kMethods[static_cast<std::size_t>(code)];
  // Catches a row added or moved out of enum order: with the rows for 2 and 3 swapped, looking up
  // 2 would find an item whose code is 3.
  assert(methodCode(item.code) == code);
  return item;
}

const MethodItem& ordinationMethod(OrdinationMethod method) { return ordinationMethod(methodCode(method)); }

const char* biplotKindText(BiplotKind kind) {
  switch (kind) {
    case BiplotKind::Euclidean: return "Euclidean biplot";
    case BiplotKind::Mahalanobis: return "Mahalanobis biplot";
    // Leaves the switch for the final return, which also gives a text for a value outside the
    // enum.
    case BiplotKind::Mixed: break;
  }
  return "Mixed biplot";
}

ScoreOptions principalComponentsScoreOptions(OrdinationMethod method, BiplotKind kind) {
  ScoreOptions o;
  o.objects = kind == BiplotKind::Mahalanobis ? 1 : 0;
  // The Euclidean test comes first and overrides the method: centred gives 2 for Euclidean but 1
  // for mixed, while standardized gives 2 and 0.
  o.variables = kind == BiplotKind::Euclidean ? 2 : (method == OrdinationMethod::CenteredComponents ? 1 : 0);
  return o;
}

MenuChanges velkuCoefficientMenuChanges(OrdinationMethod method, InputKind input, std::int32_t code) {
  MenuChanges c;
  // Tested before the input kind and the method, so code 42 turns the coefficient menu on even for
  // correspondence analysis, which would otherwise switch it off.
  if (isMixedDataCode(code)) {
    c.objectsAs = false;
    c.coefficientMenu = true;
    c.standardizationMenu = false;
    return c;
  }
  if (input != InputKind::RawData) return c;
  if (ordinationMethod(method).takesSemimatrix) {
    c.coefficientMenu = true;
    // Off first for every semimatrix method; the later call for non-metric scaling replaces this
    // value, so the order of the two matters.
    c.group(CoefficientGroup::Ordinal, false);
    if (code > 21) {
      c.standardizationMenu = true;
      c.widths(280, 220, 100);
    }
    // Not an else branch: code 50 passes both tests, and this later one wins with the menu off and
    // panel 0 at 430. Code 22 passes only the first test and code 19 only this one.
    if (code < 20 || code > 40) {
      c.standardizationMenu = false;
      c.widths(430, 1240, 0);
    }
    c.group(CoefficientGroup::Binary, true);
    if (method == OrdinationMethod::NonmetricScaling) c.group(CoefficientGroup::Ordinal, true);
    c.group(CoefficientGroup::RatioScale, true).group(CoefficientGroup::Mixed, true);
  } else {
    c.coefficientMenu = false;
    c.standardizationMenu = false;
    c.objectsAs = false;
    // Sets panel 0 alone; the other widths stay unset and so unchanged.
    c.panelWidths[0] = 1673;
  }
  return c;
}

}  // namespace kv::frontend

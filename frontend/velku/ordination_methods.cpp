// Velku's "&Method" menu as a table, and the coefficient-menu rules that follow from the method.
#include "ordination_methods.h"

#include <cassert>

namespace kv::frontend {

namespace {

using P = MethodParent;

constexpr MethodParentItem kParents[] = {
    {P::PrincipalComponents, "PCA1", "&Principal components analysis (PCA)"},
    {P::Correspondence, "Correspondenceanalysis1", "&Correspondence analysis"},
    {P::CanonicalVariates, "CVA1", "Canonical &variates analysis (CVA) "},
};

// Indexed by method code.
constexpr MethodItem kMethods[] = {
    {"Wendulot", "Principal c&oordinates analysis (PCoA)", 0, "WENDULOT", "Principal coordinates analysis", P::None},
    {"Noncentered1", "&Non-centered", 1, "HASKORIN", "Non-centered PCA", P::PrincipalComponents},
    {"Centered1", "&Centered", 2, "HASKORIN", "Centered PCA  ", P::PrincipalComponents},
    {"Standardized1", "&Standardized", 3, "HASKORIN", "Standardized PCA  ", P::PrincipalComponents},
    {"Rowbary", "&Objects at centroid of variables", 4, "HASKORIN",
     "Correspondence analysis. Objects at centroid of variables", P::Correspondence},
    {"Symmetric", "&Symmetric weighting", 5, "HASKORIN", "Correspondence analysis. Symmetric weighting",
     P::Correspondence},
    {"Colbary", "&Variables at centroid of objects", 6, "HASKORIN",
     "Correspondence analysis. Variables at centroid of objects", P::Correspondence},
    {"Nonmetric", "Non-&metric multidimensional scaling", 7, "QORVEL", "Non-metric scaling", P::None},
    {"PELDUAR", "C&anonical correlation analysis", 8, "PELDUAR", "Canonical correlation analysis", P::None},
    {"RDA", "&Redundancy analysis (RDA)", 9, "QUM", "Redundancy analysis", P::None},
    {"YUBE", "Ca&nonical correspondence analysis", 10, "YUBE", "Canonical correspondence analysis", P::None},
    {"Nonspherized", "&Non-spherized scores", 11, "BISTELO", "Canonical variates analysis. Non-spherized scores",
     P::CanonicalVariates},
    {"Spherized", "&Spherized scores", 12, "BISTELO", "Canonical variates analysis. Spherized scores",
     P::CanonicalVariates},
};

}  // namespace

std::span<const MethodItem> ordinationMethods() { return kMethods; }
std::span<const MethodParentItem> ordinationMethodParents() { return kParents; }

const MethodItem& ordinationMethod(std::int32_t code) {
  assert(code >= 0 && code < static_cast<std::int32_t>(std::size(kMethods)));
  return kMethods[static_cast<std::size_t>(code)];
}

const char* biplotKindText(BiplotKind kind) {
  switch (kind) {
    case BiplotKind::Euclidean: return "Euclidean biplot";
    case BiplotKind::Mahalanobis: return "Mahalanobis biplot";
    case BiplotKind::Mixed: break;
  }
  return "Mixed biplot";
}

ScoreOptions principalComponentsScoreOptions(std::int32_t method, BiplotKind kind) {
  ScoreOptions o;
  o.objects = kind == BiplotKind::Mahalanobis ? 1 : 0;
  o.variables = kind == BiplotKind::Euclidean ? 2 : (method == 2 ? 1 : 0);
  return o;
}

MenuChanges velkuCoefficientMenuChanges(std::int32_t method, InputKind input, std::int32_t code) {
  MenuChanges c;
  if (isMixedDataCode(code)) {
    c.objectsAs = false;
    c.coefficientMenu = true;
    c.standardizationMenu = false;
    return c;
  }
  if (input != InputKind::RawData) return c;
  if (methodTakesSemimatrix(method)) {
    c.coefficientMenu = true;
    c.group(CoefficientGroup::Ordinal, false);
    if (code > 21) {
      c.standardizationMenu = true;
      c.widths(280, 220, 100);
    }
    if (code < 20 || code > 40) {
      c.standardizationMenu = false;
      c.widths(430, 1240, 0);
    }
    c.group(CoefficientGroup::Binary, true);
    if (method == 7) c.group(CoefficientGroup::Ordinal, true);
    c.group(CoefficientGroup::RatioScale, true).group(CoefficientGroup::Mixed, true);
  } else {
    c.coefficientMenu = false;
    c.standardizationMenu = false;
    c.objectsAs = false;
    c.panelWidths[0] = 1673;
  }
  return c;
}

}  // namespace kv::frontend

// Pondrevi's "&Method" menu as a table, and the menu and "Save files" rules that follow from it.
#include "hierarchical_methods.h"

namespace kv::frontend {

namespace {

using S = HierarchicalSubmenu;

// Holds the method menu as tables and derives from a method code what the rest of the form offers.
// The code of an item links its caption to its engine, and the rules below and the launch builders
// test that same code, often by range. The rule functions keep no state: they take the method, the
// input and at times the coefficient or tree shape, and return the changes or boxes for the caller
// to apply. A new code must therefore fit the ranges as well as the table.
constexpr HierarchicalSubmenuItem kSubmenus[] = {
    {S::MoreCombinatorial, "Morecombinatorialmethods1", "M&ore combinatorial methods"},
    {S::InformationTheory, "Informationtheorymethods1", "Information theory met&hods"},
};

// Rows stand in menu order, not code order: code 14 comes before 9, so look items up by code and
// not by index. The engine code repeats what the launch builders compute from the method code
// (less 8 for ZURK, 16 for KEFLU, 20 for DORPE), so both must change together. The empty status
// text of neighbour joining is supplied by neighbourJoiningStatus.
constexpr HierarchicalMethod kMethods[] = {
    {"Singlelink1", "&Single link (Nearest neighbor)", 1, "GOVIR", 1, "Single link", S::None, nullptr},
    {"Completelink1", "&Complete link (Farthest neighbor)", 2, "GOVIR", 2, "Complete link", S::None, nullptr},
    {"GroupaverageUPGMA1", "Group average (&UPGMA)", 3, "GOVIR", 3, "Group average (UPGMA)", S::None, nullptr},
    {"Centroid1", "C&entroid", 4, "GOVIR", 4, "Centroid clustering", S::None, nullptr},
    {"Betaflexible1", "&Beta-flexible...", 5, "GOVIR", 5, "Beta flexible with beta= ", S::None,
     "Enter beta (<1) in flexible sorting "},
    {"Median1", "&Median", 6, "GOVIR", 6, "Median clustering", S::None, nullptr},
    {"SimpleaverageWPGMA1", "Simple average (&WPGMA)", 7, "GOVIR", 7, "Simple average (WPGMA)", S::None, nullptr},
    {"FlexibleUPGMA1", "&Flexible UPGMA...", 8, "GOVIR", 8, "Flexible UPGMA with beta= ", S::None,
     "Enter beta (<1) in flexible sorting"},
    {"Incrementalsumofsquares1", "&Incremental sum of squares", 14, "ZURK", 6, "Incremental sum of squares", S::None,
     nullptr},
    {"Lambdaflexible1", "&Lambda flexible...", 9, "ZURK", 1, "Lambda flexible with lambda= ", S::MoreCombinatorial,
     "Enter lambda (<=0) in flexible sorting"},
    {"Minavgdisinnewclusters1", "Min. &avg. dis. in new clusters", 10, "ZURK", 2,
     "Minimizing average diss. in new clusters", S::MoreCombinatorial, nullptr},
    {"Minsumofsquaresinnewclusters1", "Min. &sum of squares in new clusters", 11, "ZURK", 3,
     "Minimizing sum of squares in new clusters", S::MoreCombinatorial, nullptr},
    {"Minvarianceinnewclusters1", "Min. &variance in new clusters", 12, "ZURK", 4,
     "Minimizing variance in new clusters", S::MoreCombinatorial, nullptr},
    {"Minincrofavgdis1", "Min. &incr. of avg. dis.", 13, "ZURK", 5, "Minimizing increase of average diss.",
     S::MoreCombinatorial, nullptr},
    {"Minincrofvariance1", "Min. incr. of va&riance", 15, "ZURK", 7, "Minimizing increase of variance",
     S::MoreCombinatorial, nullptr},
    {"Neighborjoining1", "&Neighbor joining...", 30, "TIRVEC", 0, "", S::None, nullptr},
    {"Minimumspanningtree1", "Minimum spanning &tree", 31, "TELIRAB", 0, "Minimum spanning tree", S::None, nullptr},
    {"Minpooledentropyinnewcluster1", "Min. &pooled entropy in new cluster", 17, "KEFLU", 1,
     "Minimizing pooled entropy in new clusters", S::InformationTheory, nullptr},
    {"Minincrofpooledentropy1", "Min. &incr. of pooled entropy", 18, "KEFLU", 2,
     "Minimizing increase of pooled entropy", S::InformationTheory, nullptr},
    {"Minmutualinfoinnewclusters1", "Min. &mutual info. in new clusters", 19, "KEFLU", 3,
     "Minimizing mutual information in new clusters", S::InformationTheory, nullptr},
    {"Minincrofmutualinformation1", "Min. i&ncr. of mutual information", 20, "KEFLU", 4,
     "Minimizing increase of mutual information", S::InformationTheory, nullptr},
    {"Divisionbymutualinformation1", "&Division by mutual information", 21, "DORPE", 1,
     "Division by attribute with highest sum of mutual info", S::InformationTheory, nullptr},
    {"Divisionbypooledentropy1", "Division by p&ooled entropy", 22, "DORPE", 2,
     "Division by max. decrease of pooled entropy", S::InformationTheory, nullptr},
    {"Globaloptimization1", "&Global optimization", 32, "DALTOS", 0, "Global optimization", S::None, nullptr},
    {"Ordinalnonmetric1", "O&rdinal (non-metric)...", 33, "SULVI", 0, "Ordinal clustering", S::None, nullptr},
};

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const HierarchicalMethod> hierarchicalMethods() { return kMethods; }
std::span<const HierarchicalSubmenuItem> hierarchicalSubmenus() { return kSubmenus; }

// Codes are unique in the table, so the first match is the only one. The pointer leads into the
// static table and must not be freed.
const HierarchicalMethod* findHierarchicalMethod(std::int32_t code) {
  for (const HierarchicalMethod& m : kMethods) {
    if (m.code == code) return &m;
  }
  return nullptr;
}

// The outgroup is shown as text because it is parsed and range-checked only at launch. A shape
// other than 0 and 2 reads as midpoint rooting.
std::string neighbourJoiningStatus(std::int32_t treeShape, const std::string& outgroupText) {
  switch (treeShape) {
    case kUnrootedTree: return "Neighbor joining, unrooted tree";
    case kOutgroupRooting: return "Neighbor joining, outgroup rooting with object " + outgroupText + " as outgroup";
    default: return "Neighbor joining, midpoint rooting";
  }
}

bool tiesChoiceEnabled(std::int32_t method) {
  // Of the menu's methods this leaves the choice to codes 2 to 15, the KEFLU codes 17 to 20 and
  // global optimization.
  return !(method == kSingleLink || isDivisionMethod(method) || method == kNeighbourJoining ||
           method == kSpanningTree || method == kOrdinalClustering);
}

MenuChanges pondreviCoefficientMenuChanges(std::int32_t method, InputKind input, std::int32_t code) {
  MenuChanges c;
  // This test must stay ahead of the input test, since the mixed-data codes take effect even when
  // no raw data are open.
  if (isMixedDataCode(code)) {
    c.objectsAs = false;
    c.coefficientMenu = true;
    c.standardizationMenu = false;
    return c;
  }
  if (input != InputKind::RawData) return c;
  // The range is wider than the GOVIR and ZURK codes 1 to 15: it also takes in 0 and 16, which no
  // menu item sets.
  if ((method >= 0 && method <= 16) || method == kSpanningTree || method == kGlobalOptimization) {
    c.coefficientMenu = true;
    if (code > 21) {
      c.standardizationMenu = true;
      c.widths(280, 220, 100);
    } else if (code < 20) {
      c.standardizationMenu = false;
      c.widths(430, 1520);
    }
    // The groups are set whatever the coefficient code, so codes 20 and 21 get them too.
    c.group(CoefficientGroup::Binary, true)
        .group(CoefficientGroup::RatioScale, true)
        .group(CoefficientGroup::Mixed, true)
        .group(CoefficientGroup::Ordinal, false);
  } else if (isInformationMethod(method) || method == kNeighbourJoining) {
    c.coefficientMenu = false;
    c.standardizationMenu = false;
    c.widths(1650, std::nullopt);
  } else if (method == kOrdinalClustering) {
    c.coefficientMenu = true;
    c.standardizationMenu = false;
    // All four groups are named here, as in the distance branch, so that a switch between the two
    // leaves no group over from the former method.
    c.group(CoefficientGroup::Binary, false)
        .group(CoefficientGroup::RatioScale, false)
        .group(CoefficientGroup::Mixed, false)
        .group(CoefficientGroup::Ordinal, true);
    c.widths(430, 1520);
  }
  return c;
}

HierarchicalSaveBoxes pondreviSaveFileBoxes(std::int32_t method, InputKind input, std::int32_t treeShape) {
  HierarchicalSaveBoxes b;
  // Neighbour joining and the spanning tree are left out: their name lists in
  // hierarchicalParameterNames have no sequence file.
  b.sequence = (method >= 1 && method <= 29) || method == kGlobalOptimization || method == kOrdinalClustering;
  // A semimatrix that was read in is not offered for saving again. The second range relies on
  // codes 30 to 33 being adjacent; codes 17 to 22 get no box, as their parameter files carry no
  // matrix name.
  b.dissimilarityMatrix = input != InputKind::SemiMatrix && ((method >= 1 && method <= 16) ||
                                                              (method >= kNeighbourJoining && method <= kOrdinalClustering));
  b.ranks = method == kOrdinalClustering;
  // An unrooted tree gets no box, and askLaunch repeats this condition before it asks for the file
  // name.
  b.withinTree = method == kNeighbourJoining && (treeShape == kMidpointRooting || treeShape == kOutgroupRooting);
  b.minClusterSize = isDivisionMethod(method);
  return b;
}

}  // namespace kv::frontend

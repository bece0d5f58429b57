// Pondrevi's "&Method" menu as a table, and the menu and "Save files" rules that follow from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "main_form_state.h"
#include "selection_menus.h"

namespace kv::frontend {

// The two submenus that only open further items.
enum class HierarchicalSubmenu { None, MoreCombinatorial, InformationTheory };

struct HierarchicalSubmenuItem {
  HierarchicalSubmenu submenu;
  const char* objectName;
  const char* caption;
};

// One method item: its handler's name, caption, method code, engine, the strategy or criterion
// the engine reads (0 for the engines that read none), status text for panel 0 (the flexible
// items add their parameter, neighbour joining replaces it by its tree shape) and its submenu.
// prompt is the flexible items' question in the parameter window, nullptr for the others.
struct HierarchicalMethod {
  const char* objectName;
  const char* caption;
  std::int32_t code;
  const char* engine;
  std::int32_t engineCode;
  const char* statusText;
  HierarchicalSubmenu submenu;
  const char* prompt;
};

// Method codes with a behaviour of their own.
inline constexpr std::int32_t kSingleLink = 1;
inline constexpr std::int32_t kGroupAverage = 3;  // the start method
inline constexpr std::int32_t kCentroid = 4;
inline constexpr std::int32_t kMedian = 6;
inline constexpr std::int32_t kNeighbourJoining = 30;
inline constexpr std::int32_t kSpanningTree = 31;
inline constexpr std::int32_t kGlobalOptimization = 32;
inline constexpr std::int32_t kOrdinalClustering = 33;

// The 25 items in menu order; each submenu stands where its first item is.
std::span<const HierarchicalMethod> hierarchicalMethods();
std::span<const HierarchicalSubmenuItem> hierarchicalSubmenus();
// nullptr for a code no item sets (0, 16, 23 to 29, ...).
const HierarchicalMethod* findHierarchicalMethod(std::int32_t code);

inline bool isGovirMethod(std::int32_t code) { return code >= 1 && code <= 8; }
inline bool isZurkMethod(std::int32_t code) { return code >= 9 && code <= 15; }
inline bool isKefluMethod(std::int32_t code) { return code >= 17 && code <= 20; }
inline bool isDivisionMethod(std::int32_t code) { return code == 21 || code == 22; }
// The information-theory and division methods read binary raw data, never a semimatrix.
inline bool isInformationMethod(std::int32_t code) { return code >= 17 && code <= 22; }
// The strategies and criteria that ask for the flexible parameter (beta or lambda).
inline bool isFlexibleMethod(std::int32_t code) { return code == 5 || code == 8 || code == 9; }

// "Neighbor joining analysis" tree shapes as the engine numbers them.
inline constexpr std::int32_t kUnrootedTree = 0;
inline constexpr std::int32_t kMidpointRooting = 1;
inline constexpr std::int32_t kOutgroupRooting = 2;

// The status text of neighbour joining for the tree shape and the outgroup as typed.
std::string neighbourJoiningStatus(std::int32_t treeShape, const std::string& outgroupText);

// The "Resolution of ties" group is off for the methods that resolve ties their own way.
bool tiesChoiceEnabled(std::int32_t method);

// Pondrevi's UpdateCoefficientMenus: the mixed-data codes switch "Classification of" off, the
// "&Coefficient" menu on and "&Standardization" off whatever the method; otherwise nothing
// unless raw data are open. Then the distance methods offer every group but the ordinal one,
// with "&Standardization" by the code (on above 21, off below 20: 20 and 21 leave it and the
// widths as they are); the information-theory, division and neighbour-joining methods switch
// both menus off and widen panel 0; ordinal clustering offers the ordinal group only.
MenuChanges pondreviCoefficientMenuChanges(std::int32_t method, InputKind input, std::int32_t code);

// Which boxes of "Save files" the method and input offer, and whether "Min. cluster size:" shows.
struct HierarchicalSaveBoxes {
  bool sequence = false;
  bool dissimilarityMatrix = false;
  bool ranks = false;
  bool withinTree = false;
  bool minClusterSize = false;
};
HierarchicalSaveBoxes pondreviSaveFileBoxes(std::int32_t method, InputKind input, std::int32_t treeShape);

}  // namespace kv::frontend

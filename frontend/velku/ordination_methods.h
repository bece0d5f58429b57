// Velku's "&Method" menu as a table, and the coefficient-menu rules that follow from the method.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "main_form_state.h"
#include "selection_menus.h"

namespace kv::frontend {

// The submenus that only open further items.
enum class MethodParent { None, PrincipalComponents, Correspondence, CanonicalVariates };

struct MethodParentItem {
  MethodParent parent;
  const char* objectName;
  const char* caption;
};

// Velku's methods in menu order. The numbers are the method codes the main form keeps.
enum class OrdinationMethod : std::int32_t {
  PrincipalCoordinates = 0,
  NoncenteredComponents = 1,
  CenteredComponents = 2,
  StandardizedComponents = 3,
  ObjectsAtCentroid = 4,  // correspondence analysis
  SymmetricWeighting = 5,
  VariablesAtCentroid = 6,
  NonmetricScaling = 7,
  CanonicalCorrelation = 8,
  Redundancy = 9,
  CanonicalCorrespondence = 10,
  NonspherizedVariates = 11,  // canonical variates analysis
  SpherizedVariates = 12,
};

inline constexpr std::int32_t methodCode(OrdinationMethod method) { return static_cast<std::int32_t>(method); }

// The parameter-file layout a method's launch writes.
enum class ParameterWriter { Wendulot, Haskorin, Qorvel, Pelduar, Redundancy, Yube, Bistelo };

// One method item: its handler's name, caption, method, engine, status text for panel 0 (the
// centred and standardized principal components add the biplot kind), its submenu, and what
// the method is: whether it takes a semimatrix, writes variable scores, can save the
// dissimilarity matrix of raw data, takes the rows of the data file as its objects, the layout
// of its parameter file, and the variant number its engine reads (the principal components
// analysis 1 to 3, the weighting of correspondence analysis 0 to 2, spherized scores 1).
struct MethodItem {
  const char* objectName;
  const char* caption;
  OrdinationMethod code;
  const char* engine;
  const char* statusText;
  MethodParent parent;
  bool takesSemimatrix;
  bool variableScores;
  bool savesMatrix;
  bool rowsAreObjects;
  ParameterWriter writer;
  std::int32_t variant;
};

// In menu order.
std::span<const MethodItem> ordinationMethods();
std::span<const MethodParentItem> ordinationMethodParents();
const MethodItem& ordinationMethod(OrdinationMethod method);
const MethodItem& ordinationMethod(std::int32_t code);  // a method code as the main form keeps it, 0 to 12

// The choices of "PCA biplot options", in dialog order, and the biplot kind the status shows.
enum class BiplotKind { Mixed = 0, Euclidean = 1, Mahalanobis = 2 };
const char* biplotKindText(BiplotKind kind);  // "Mixed biplot", "Euclidean biplot", "Mahalanobis biplot"

struct ScoreOptions {
  std::int32_t variables = 0;
  std::int32_t objects = 0;
};
// Centred and standardized principal components: objects 1 for the Mahalanobis biplot,
// else 0; variables 2 for the Euclidean biplot, else 1 when centred and 0 when standardized.
ScoreOptions principalComponentsScoreOptions(OrdinationMethod method, BiplotKind kind);

// Velku's UpdateCoefficientMenus. Mixed-data codes: the objects-as group off, "&Coefficient" on,
// "&Standardization" off, whatever the method. Otherwise nothing unless raw data are open; then
// the methods that take a semimatrix offer the coefficients (ordinal ones for non-metric scaling
// only) and "&Standardization" by the code (on above 21, off below 20 or above 40: codes 20 and
// 21 leave it and the widths as they are), and the other methods switch both menus and the
// objects-as group off and widen panel 0.
MenuChanges velkuCoefficientMenuChanges(OrdinationMethod method, InputKind input, std::int32_t code);

}  // namespace kv::frontend

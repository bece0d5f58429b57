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

// One method item: its handler's name, caption, method code, engine, status text for panel 0
// (the centred and standardized principal components add the biplot kind), and its submenu.
struct MethodItem {
  const char* objectName;
  const char* caption;
  std::int32_t code;
  const char* engine;
  const char* statusText;
  MethodParent parent;
};

// In menu order.
std::span<const MethodItem> ordinationMethods();
std::span<const MethodParentItem> ordinationMethodParents();
const MethodItem& ordinationMethod(std::int32_t code);  // code 0 to 12

// Principal coordinates and non-metric scaling take a semimatrix; the other methods need raw data.
inline bool methodTakesSemimatrix(std::int32_t method) { return method == 0 || method == 7; }

// The choices of "PCA biplot options", in dialog order, and the biplot kind the status shows.
enum class BiplotKind { Mixed = 0, Euclidean = 1, Mahalanobis = 2 };
const char* biplotKindText(BiplotKind kind);  // "Mixed biplot", "Euclidean biplot", "Mahalanobis biplot"

struct ScoreOptions {
  std::int32_t variables = 0;
  std::int32_t objects = 0;
};
// Centred (2) and standardized (3) principal components: objects 1 for the Mahalanobis biplot,
// else 0; variables 2 for the Euclidean biplot, else 1 when centred and 0 when standardized.
ScoreOptions principalComponentsScoreOptions(std::int32_t method, BiplotKind kind);

// Velku's UpdateCoefficientMenus. Mixed-data codes: the objects-as group off, "&Coefficient" on,
// "&Standardization" off, whatever the method. Otherwise nothing unless raw data are open; then
// methods 0 and 7 offer the coefficients (ordinal ones for 7 only) and "&Standardization" by the
// code (on above 21, off below 20 or above 40: codes 20 and 21 leave it and the widths as they
// are), and the other methods switch both menus and the objects-as group off and widen panel 0.
MenuChanges velkuCoefficientMenuChanges(std::int32_t method, InputKind input, std::int32_t code);

}  // namespace kv::frontend

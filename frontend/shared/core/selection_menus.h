// The coefficient and standardization menus every front-end shows, as tables, and their rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kv::frontend {

// The four groups of the "&Coefficient" menu, in menu order.
enum class CoefficientGroup { Binary, Ordinal, RatioScale, Mixed };
inline constexpr int kCoefficientGroups = 4;

struct CoefficientGroupItem {
  CoefficientGroup group;
  const char* objectName;
  const char* caption;
};

// One item of the "&Coefficient" menu: its handler's name (the object name), caption, front-end
// coefficient code and the status text it shows in status panel 1.
struct CoefficientItem {
  const char* objectName;
  const char* caption;
  std::int32_t code;
  const char* statusText;
  CoefficientGroup group;
};

// One item of the "&Standardization" menu. The three transformations with a constant ask for it
// with prompt and show statusText followed by the constant's text; the others show statusText.
struct StandardizationItem {
  const char* objectName;
  const char* caption;
  std::int32_t code;
  const char* prompt;  // nullptr when the item asks for nothing
  const char* statusText;
};

std::span<const CoefficientGroupItem> coefficientGroups();
// The rows all three front-ends share, in menu order within each group. A front-end with further
// coefficients (Pondrevi's Penrose pair) adds its own rows to its menu.
std::span<const CoefficientItem> sharedCoefficientItems();
std::span<const StandardizationItem> standardizationItems();

const CoefficientGroupItem& coefficientGroup(CoefficientGroup group);
// nullptr when no shared row has the code.
const CoefficientItem* findCoefficientItem(std::int32_t code);
const StandardizationItem* findStandardizationItem(std::int32_t code);

// Status texts the menus show besides the rows' own.
inline constexpr const char* kNoStandardizationAtStart = "No standarization";  // until an item is picked
inline constexpr const char* kDistancesFromMatrix = "Distances from the input matrix";

inline bool isMixedDataCode(std::int32_t code) { return code == 41 || code == 42; }
inline bool isOrdinalCode(std::int32_t code) { return code >= 60; }

// A change to the coefficient and standardization menus. The menu routines of the front-ends
// enable some controls, disable others and leave the rest as they are; an empty field is "as it
// is". Widths are those of the status panels 0, 1 and 2.
struct MenuChanges {
  std::optional<bool> coefficientMenu;
  std::optional<bool> standardizationMenu;
  std::optional<bool> objectsAs;  // the "Ordination of objects as" (or "Classification of") group
  std::array<std::optional<bool>, kCoefficientGroups> groups{};
  std::array<std::optional<int>, 3> panelWidths{};

  MenuChanges& group(CoefficientGroup g, bool enabled) {
    groups[static_cast<std::size_t>(g)] = enabled;
    return *this;
  }
  MenuChanges& widths(std::optional<int> w0, std::optional<int> w1, std::optional<int> w2 = std::nullopt) {
    panelWidths = {w0, w1, w2};
    return *this;
  }
  // other's fields override this one's, as when two routines run one after the other.
  MenuChanges& then(const MenuChanges& other);
};

// Status panel widths while the coefficient takes a standardization (panel 2 as it is).
inline constexpr std::array<int, 2> kStandardizationPanelWidths{280, 220};

// ResetCoefficientMenus after the items are unchecked: codes 1 to 21, 38, 39, 41, 42, 50 and 60 to
// 62 disable "&Standardization" and set offWidths (the front-end's own); 22 to 37 and 40 enable
// it with the widths 280 and 220; any other code (0) leaves the menu and widths as they are. The
// objects-as group is enabled in every case. The disabled menu keeps the standardization code.
MenuChanges coefficientResetChanges(std::int32_t code, const std::array<std::optional<int>, 3>& offWidths);

}  // namespace kv::frontend

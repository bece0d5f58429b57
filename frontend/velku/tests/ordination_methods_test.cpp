// Velku's method table and the coefficient menus that follow from the method.
#include <gtest/gtest.h>

#include "ordination_methods.h"

namespace kv::frontend {
namespace {

// Velku's UpdateCoefficientMenus where it differs from the reset: codes 20 and 21 leave the
// Standardization menu alone, and 38 and 39 (Pondrevi's Penrose pair) would enable it.
TEST(VelkuCoefficientMenus, CodesTheTwoRoutinesSeeDifferently) {
  using M = OrdinationMethod;
  const struct {
    int code;
    std::optional<bool> standardization;
    std::optional<int> panel0;
  } cases[] = {{19, false, 430}, {20, std::nullopt, std::nullopt}, {21, std::nullopt, std::nullopt},
               {22, true, 280},  {38, true, 280},                   {40, true, 280},
               {50, false, 430}, {61, false, 430}};
  for (const auto& c : cases) {
    const MenuChanges m = velkuCoefficientMenuChanges(M::PrincipalCoordinates, InputKind::RawData, c.code);
    EXPECT_EQ(m.standardizationMenu, c.standardization) << c.code;
    EXPECT_EQ(m.panelWidths[0], c.panel0) << c.code;
    EXPECT_EQ(m.coefficientMenu, std::optional(true)) << c.code;
  }
  // The ordinal group only for non-metric scaling.
  const auto ordinal = static_cast<std::size_t>(CoefficientGroup::Ordinal);
  EXPECT_EQ(velkuCoefficientMenuChanges(M::PrincipalCoordinates, InputKind::RawData, 35).groups[ordinal],
            std::optional(false));
  EXPECT_EQ(velkuCoefficientMenuChanges(M::NonmetricScaling, InputKind::RawData, 35).groups[ordinal],
            std::optional(true));
  // Nothing without raw data, except for the mixed-data codes, whatever the method.
  const MenuChanges none = velkuCoefficientMenuChanges(M::NonmetricScaling, InputKind::SemiMatrix, 0);
  EXPECT_FALSE(none.coefficientMenu);
  EXPECT_FALSE(none.standardizationMenu);
  const MenuChanges mixed = velkuCoefficientMenuChanges(M::ObjectsAtCentroid, InputKind::RawData, 42);
  EXPECT_EQ(mixed.coefficientMenu, std::optional(true));
  EXPECT_EQ(mixed.standardizationMenu, std::optional(false));
  EXPECT_EQ(mixed.objectsAs, std::optional(false));
}

TEST(MethodTable, EachMethodFoundByItsCode) {
  for (const MethodItem& m : ordinationMethods()) EXPECT_EQ(&ordinationMethod(m.code), &m);
}

}  // namespace
}  // namespace kv::frontend

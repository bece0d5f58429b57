// ZURK's layouts for the agglomeration driver's report: one value column for the strategies that
// measure the new cluster (1 to 4), the heterogeneity and its change for those that measure the
// increase (5 to 8).
#pragma once

#include "agglomeration_report.h"

namespace kv {

inline constexpr std::string_view kZurkCycleHeading = "(//28X,'(CYCLE',I4,')'/)";
inline constexpr std::string_view kZurkTypeAHeading = "(/11X,'TYPE A TIES ENCOUNTERED-MULTIPLE FUSION FOLLOWS')";
inline constexpr std::string_view kZurkTypeDHeading =
    "(/11X,'TYPE D TIES ENCOUNTERED-SINGLE LINKAGE RESOLUTION FOLLOWS')";
inline constexpr std::string_view kZurkGroupLevel = "(11X,'HIERARCHIC LEVEL =            ',E20.8/)";
inline constexpr std::string_view kZurkIgnoredHeading =
    "(/11X,'TYPE C OR D TIES ENCOUNTERED - FUSION',  ' OF THE FOLLOWING PAIRS IGNORED')";
inline constexpr std::string_view kZurkIgnoredPair = "(9X,I6,' AND',I5)";
inline constexpr std::string_view kZurkIgnoredValue = "(11X,'CRITERION VALUE=',11X,E23.8)";
inline constexpr std::string_view kZurkSuboptimal = "(/11X,'SUBOPTIMAL FUSION FOLLOWS')";
// The stop goes to the window alone.
inline constexpr std::string_view kZurkNoSuboptimal = "NO SUBOPTIMAL FUSIONS POSSIBLE";

// Strategies 1 to 4. The lines of a tie group use the same layout and stop after the integers.
inline constexpr AgglomerationLayouts kZurkLevelLayouts{
    "(//25X,' CLUSTERING RESULTS '///1X,'FUSION',2X,'GROUPS ','AMALGAMATED',3X,'SIZE OF GROUPS',4X,"
    "'HETEROGENEITY'//)",
    kZurkCycleHeading,
    "(1X,I4,4X,I6,' AND',I5,6X,I4,' AND',I4,2X,E17.8)",
    FusionValues::Level,
    kZurkTypeAHeading,
    kZurkTypeDHeading,
    kZurkGroupLevel,
    FusionValues::Level,
    kZurkIgnoredHeading,
    kZurkIgnoredPair,
    kZurkIgnoredValue,
    kZurkSuboptimal,
    "",
    kZurkNoSuboptimal};

// Strategies 5 to 8: the heterogeneity of the new cluster, then the criterion value fused.
inline constexpr AgglomerationLayouts kZurkIncreaseLayouts{
    "(//25X,' CLUSTERING RESULTS '///1X,'FUSION',2X,'GROUPS ','AMALGAMATED',3X,'SIZE OF GROUPS',4X,"
    "'HETEROGENEITY',7X,'CHANGE'//)",
    kZurkCycleHeading,
    "(1X,I4,4X,I6,' AND',I5,6X,I4,' AND',I4,2X,E17.8,E17.8)",
    FusionValues::LevelThenChange,
    kZurkTypeAHeading,
    kZurkTypeDHeading,
    kZurkGroupLevel,
    FusionValues::Level,
    kZurkIgnoredHeading,
    kZurkIgnoredPair,
    kZurkIgnoredValue,
    kZurkSuboptimal,
    "",
    kZurkNoSuboptimal};

}  // namespace kv

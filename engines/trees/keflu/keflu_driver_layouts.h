// KEFLU's layouts for the agglomeration driver's report: the level alone for the criteria that
// measure the new cluster (1 and 3), the increase and the new cluster's heterogeneity for those
// that measure the increase (2 and 4).
#pragma once

#include "agglomeration_report.h"

namespace kv {

inline constexpr std::string_view kKefluCycleHeading = "(//28X,'(CYCLE',I4,')'/)";
inline constexpr std::string_view kKefluFusionLine = "(1X,I4,4X,I6,' AND',I5,6X,I4,' AND',I4,E18.8,E20.10)";
inline constexpr std::string_view kKefluTypeAHeading = "(/ 11X,'TYPE A TIES ENCOUNTERED - MULTIPLE FUSION FOLLOWS')";
inline constexpr std::string_view kKefluTypeDHeading =
    "(/11X,'TYPE-D TIES ENCOUNTERED - SINGLE LINKAGE', ' RESOLUTION FOLLOWS')";
inline constexpr std::string_view kKefluIgnoredHeading =
    "(/11X,'TYPE C OR D TIES ENCOUNTERED - FUSION OF THE', ' FOLLOWING PAIRS IGNORED')";
inline constexpr std::string_view kKefluIgnoredPair = "(9X,I6,' AND',I5)";
inline constexpr std::string_view kKefluIgnoredValue = "(11X,'CRITERION VALUE=',14X,E30.8/)";
inline constexpr std::string_view kKefluSuboptimal = "(/11X,'SUBOPTIMAL FUSION FOLLOWS')";
inline constexpr std::string_view kKefluNoSuboptimalReport = " NO SUBOPTIMAL FUSIONS POSSIBLE";
inline constexpr std::string_view kKefluNoSuboptimalWindow = "NO SUBOPTIMAL FUSIONS POSSIBLE";

// Criteria 1 and 3.
inline constexpr AgglomerationLayouts kKefluLevelLayouts{
    "(//25X,' CLUSTERING RESULTS'///1X,'FUSION',2X,  'GROUPS AMALGAMATED',3X,'SIZE OF GROUPS',2X,"
    "'HETEROGENEITY'//)",
    kKefluCycleHeading,
    kKefluFusionLine,
    FusionValues::Level,
    kKefluTypeAHeading,
    kKefluTypeDHeading,
    "(11X,'HIERARCHIC LEVEL =           ',E20.8)",
    FusionValues::Level,
    kKefluIgnoredHeading,
    kKefluIgnoredPair,
    kKefluIgnoredValue,
    kKefluSuboptimal,
    kKefluNoSuboptimalReport,
    kKefluNoSuboptimalWindow};

// Criteria 2 and 4: the increase (the pair value fused), then the heterogeneity of the new cluster.
inline constexpr AgglomerationLayouts kKefluIncreaseLayouts{
    "(//25X,' CLUSTERING RESULTS'///1X,'FUSION',2X,  'GROUPS AMALGAMATED',3X,'SIZE OF GROUPS',3X,"
    "'INCREASE OF',    6X,'HETEROGENEITY OF'/46X,'HETEROGENEITY',7X,'NEW CLUSTER'//)",
    kKefluCycleHeading,
    kKefluFusionLine,
    FusionValues::ChangeThenLevel,
    kKefluTypeAHeading,
    kKefluTypeDHeading,
    "(11X,'RESULTS OF THIS FUSION',9X,E18.8,E20.10/)",
    FusionValues::ChangeThenLevel,
    kKefluIgnoredHeading,
    kKefluIgnoredPair,
    kKefluIgnoredValue,
    kKefluSuboptimal,
    kKefluNoSuboptimalReport,
    kKefluNoSuboptimalWindow};

}  // namespace kv

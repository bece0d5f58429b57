// GOVIR's layouts for the agglomeration driver's report.
#pragma once

#include "agglomeration_report.h"

namespace kv {

// Supplies the Fortran-style formats and plain texts that Govir::cluster hands to
// agglomerateInEngine for the fusion report. The initialisers are positional, so their order must
// follow the members of AgglomerationLayouts. A fusion line takes five integers and then one real,
// 75 columns in all, set under the column titles of the first layout.
inline constexpr AgglomerationLayouts kGovirDriverLayouts{
    "(//25X,' CLUSTERING RESULTS '///3X,'FUSION',3X,  'GROUPS AMALGAMATED',5X,'SIZE OF GROUPS',"
    "12X,'DISSIMILARITY'//)",
    "(//28X,'(CYCLE',I4,')'/)",
    "(3X,I4,5X,I6,' AND',I5,8X,I4,' AND',I4,7X,E21.9)",
    FusionValues::Level,
    "(/14X,'TYPE A TIES ENCOUNTERED-MULTIPLE FUSION FOLLOWS')",
    "(/14X,'TYPE D TIES ENCOUNTERED-SINGLE LINKAGE RESOLUTION FOLLOWS')",
    "(14X,'HIERARCHIC LEVEL =                     ',E21.8/)",
    FusionValues::Level,
    "(/14X,'TYPE C OR D TIES ENCOUNTERED - FUSION', ' OF THE FOLLOWING PAIRS IGNORED')",
    "(12X,I6,' AND',I5)",
    "(14X,'DISSIMILARITY=',12X,E30.8/)",
    "(/14X,'SUBOPTIMAL FUSION FOLLOWS')",
    " NO SUBOPTIMAL FUSIONS POSSIBLE",
    "NO SUBOPTIMAL FUSIONS POSSIBLE"};

}  // namespace kv

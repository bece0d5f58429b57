// Report blocks of the relocation engines (PUTHAL, FOSKAM): seed list, cluster listings,
// membership vectors and the step table of single-object moves.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_sink.h"

namespace kv {

// The seed list: the report gets an empty line, "     SEED OBJECTS:", the seeds in "(5X,10I4)"
// and an empty line; the window the same lines without the two empty ones.
void writeSeedObjects(RecordSink& report, RecordSink& window, std::span<const std::int32_t> seeds);

// The members of each cluster 1..clusters in object order: "5(/5X,'CLUSTER',I3,/(15X,10I4))"
// (object numbers, ten a line) or, with labels, "555(/5X,'CLUSTER',I3/(15X,5(A8,2X)))" (labels
// five a line). membership holds the cluster of objects 1..n; numbers outside 1..clusters are
// listed nowhere.
void writeClusterMembers(RecordSink& out, std::int32_t clusters, std::span<const std::int32_t> membership,
                         const std::vector<std::string>* labels = nullptr);

// The membership vector, twenty numbers a line in four blocks of five three-character fields:
// "901(//' GROUP MEMBERSHIP VECTOR FOR FINAL PARTITION'// (2X,4(5I3,2X)/)/)".
void writeFinalMembershipVector(RecordSink& out, std::span<const std::int32_t> membership);
// The same for the starting partition:
// "7701(/' GROUP MEMBERSHIP VECTOR FOR INITIAL PARTITION'// //(2X,4(5I3,2X)/)/)".
void writeInitialMembershipVector(RecordSink& out, std::span<const std::int32_t> membership);

// The step table of a relocation: the heading with the criterion's name ("SSQ", "RATIO") and
// step 0 with the starting value, then one line per move, "610(I5,I7,I13,I11,E16.5)" (step,
// object, from, to, new value) or with a label "611(I5,I4,1X,A8,I7,I11,E16.5)".
void writeStepTableHeading(RecordSink& out, std::string_view criterion, float start);
void writeStepLine(RecordSink& out, std::int32_t step, std::int32_t object, std::int32_t from, std::int32_t to,
                   float value, const std::string* label = nullptr);

}  // namespace kv

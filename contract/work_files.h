// Names of the work files programs exchange in the program directory, spelled as their writer or
// opener spells them. Programs find a file whatever the letter case on disk (file_lookup.h), so a
// front-end writing "GOVIR.kv$" reaches the engine opening "govir.KV$". Which engine writes or
// deletes which of them is the table runWorkFiles of the engines' run_files.h: a name added here
// that an engine touches gets its row there, so that no input of that name is destroyed.
#pragma once

namespace kv {

// Written in a parameter file in place of the name of a file not used (labels, a starting
// partition, a saved matrix); a result command reads it back as "no file".
inline constexpr const char* kNoFile = "nothing";
// Created empty by an engine as its last file step; its existence means the last run ended
// normally. Front-ends delete it before every run.
inline constexpr const char* kSuccessMarker = "SUCCES.KV$";
// Eigenvalue percentages for the scree plot, written by the ordination engines.
inline constexpr const char* kEigenvalueFileName = "EIGENV.KV$";
// The Shepard diagram's file, written by QORVEL.
inline constexpr const char* kShepardFileName = "QORVEL.BP$";
// Grouped data the front-end writes for BISTELO when the groups come from a partition file.
inline constexpr const char* kGroupedDataFileName = "BISTELO.TM$";
// BISTELO's scratch files: the sums of squares and products, and the group and grand means.
inline constexpr const char* kSscpScratchFile = "SSCP.TM$";
inline constexpr const char* kMeansScratchFile = "MEANS.TM$";

// Engine scratch files, deleted at a normal end.
inline constexpr const char* kTransposedDataFile = "NEWDATA.kv$";  // the transposed data copy
inline constexpr const char* kPairSumFile = "TMP.KV$";             // first-pass sums of a coefficient
inline constexpr const char* kGeneralizedDistanceFile = "gendis.tmp";
inline constexpr const char* kObjectRecordsFile = "T.TMP";  // HASKORIN's unformatted copy of the objects
// PELDUAR's standardized data, one text record an observation; left in place after the run.
inline constexpr const char* kStandardizedDataFile = "PELDUAR.TM$";

// Parameter files as each engine opens them. A front-end writes the engine's name followed by
// ".kv$"; the engine replaces the file by its report during the run.
inline constexpr const char* kQorvelParameterFile = "QORVEL.KV$";
inline constexpr const char* kHaskorinParameterFile = "HASKORIN.KV$";
inline constexpr const char* kWendulotParameterFile = "WENDULOT.KV$";
inline constexpr const char* kPelduarParameterFile = "PELDUAR.KV$";
inline constexpr const char* kBisteloParameterFile = "BISTELO.KV$";
inline constexpr const char* kYubeParameterFile = "YUBE.KV$";
inline constexpr const char* kDaltosParameterFile = "DALTOS.KV$";
inline constexpr const char* kZurkParameterFile = "ZURK.KV$";
inline constexpr const char* kGovirParameterFile = "govir.KV$";
inline constexpr const char* kTelirabParameterFile = "TELIRAB.KV$";
inline constexpr const char* kTirvecParameterFile = "tirvec.kv$";
inline constexpr const char* kKefluParameterFile = "KEFLU.KV$";
inline constexpr const char* kDorpeParameterFile = "dorpe.KV$";
inline constexpr const char* kSulviParameterFile = "SULVI.KV$";
inline constexpr const char* kFoskamParameterFile = "FOSKAM.KV$";
inline constexpr const char* kQyxParameterFile = "QYX.KV$";
inline constexpr const char* kRaunekParameterFile = "RAUNEK.KV$";
inline constexpr const char* kPuthalParameterFile = "puthal.KV$";
inline constexpr const char* kWixorParameterFile = "wixor.KV$";
inline constexpr const char* kGandemParameterFile = "gandem.KV$";

}  // namespace kv

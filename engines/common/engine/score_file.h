// The score file of the ordination engines: header record, counts record, one row per object or variable.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "record_sink.h"

namespace kv {

// Row layouts the engines use: eight fields of ten characters, three or four decimals.
inline constexpr std::string_view kScoreRowLayout3 = "(8F10.3)";
inline constexpr std::string_view kScoreRowLayout4 = "(8F10.4)";

// How the header record is written: as text ("(A)": caption + the 100-character title, trailing
// blanks kept), or list-directed (a leading blank before caption + title), as BISTELO does.
enum class ScoreHeaderStyle { Text, ListDirected };

// The header record: caption followed by the title cut or blank-padded to 100 characters.
void writeScoreHeader(RecordSink& out, std::string_view caption, std::string_view title,
                      ScoreHeaderStyle style = ScoreHeaderStyle::Text);

// The counts record, list-directed: rows and values per row first, then any further integers an
// engine appends (group sizes, left and right variable counts).
void writeScoreCounts(RecordSink& out, std::span<const std::int32_t> counts);

// The value of row r on column c, both from 0.
using ScoreValue = std::function<float(std::int32_t row, std::int32_t column)>;

// `rows` rows of `perRow` values, each row starting a new record and continuing over as many
// records as `rowLayout` needs; a row with no values is an empty record. An empty layout writes
// each row as one list-directed record instead (YUBE's object rows).
void writeScoreRows(RecordSink& out, std::int32_t rows, std::int32_t perRow, const ScoreValue& value,
                    std::string_view rowLayout = kScoreRowLayout3);

// The same rows taken from a matrix stored column by column: element (row r, column c) at
// c * leadingDimension + r, the objects-by-axes layout of the engines (leadingDimension >= rows).
void writeScoreRows(RecordSink& out, std::int32_t rows, std::int32_t perRow, std::span<const float> matrix,
                    std::int64_t leadingDimension, std::string_view rowLayout = kScoreRowLayout3);

// A whole score file with the usual two counts (rows, values per row) and text header.
void writeScoreFile(RecordSink& out, std::string_view caption, std::string_view title, std::int32_t rows,
                    std::int32_t perRow, std::span<const float> matrix, std::int64_t leadingDimension,
                    std::string_view rowLayout = kScoreRowLayout3);

}  // namespace kv

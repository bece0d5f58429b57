// Where an engine's file name points: the name as written, else its one letter-case variant.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kv {

// The path to open for `name`, found by the suite's one letter-case lookup (lookUpFile): the name
// as written when it exists, else its one letter-case variant, else the name as written, so that
// a new file gets exactly that name. Two or more variants are ambiguous and throw EngineError
// naming the candidates.
std::filesystem::path resolveFileName(std::string_view name);

// A file name held in a text record: the whole record without trailing blanks, tabs and carriage
// returns. No length limit: a name is never cut.
std::string fileNameFromRecord(std::string_view record);

// True when the last components of the two names are equal ignoring ASCII letter case.
bool sameFileNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kv

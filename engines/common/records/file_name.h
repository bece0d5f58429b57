// Where an engine's file name points: the name as written, else its one letter-case variant.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kv {

// The path to open for `name`. A name that exists as written is used as written. Otherwise the
// folder it names (the working directory for a bare name) is searched for an entry whose name
// differs only in letter case (ASCII), because the files of this suite were named on a system
// that ignores case (a front-end writes "GOVIR.kv$", the engine opens "govir.KV$"). When there is
// no such entry the name is returned as written, so that a new file gets exactly that name. Two
// or more variants are ambiguous and throw EngineError naming the candidates. Only the last
// component of the name is matched this way; folders are taken as written.
std::filesystem::path resolveFileName(std::string_view name);

// A file name held in a text record: the whole record without trailing blanks, tabs and carriage
// returns. No length limit: a name is never cut.
std::string fileNameFromRecord(std::string_view record);

// True when the last components of the two names are equal ignoring ASCII letter case.
bool sameFileNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kv

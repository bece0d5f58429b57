// Work files of the program directory, addressed by name whatever the letter case on disk.
#pragma once

#include <optional>
#include <string>

namespace kv::frontend {

// The folder with a trailing separator, as the work file names are appended to it.
std::string withTrailingSeparator(std::string folder);

// The file to read for path, found by the suite's one letter-case lookup (lookUpFile): the name
// as written when it exists, else the one file in the same folder whose name differs only in
// letter case (a name asked for as "Eigenv.kv$" finds "EIGENV.KV$"), else the name as
// written. Two or more such files make the name ambiguous: none of them is taken, and the name
// as written (which does not exist) comes back, so that the command fails as for a missing file.
std::string resolveFileName(const std::string& path);

// The file to write for path: as resolveFileName, but nothing when the name is ambiguous, since
// writing the name as written would add one more variant. The caller refuses the write.
std::optional<std::string> resolveFileNameForWriting(const std::string& path);

// True when path (found as resolveFileName finds it) is a regular file; false when ambiguous.
bool fileExists(const std::string& path);

// Deletes the file (found as resolveFileName finds it) when it exists; nothing when ambiguous.
void deleteIfExists(const std::string& path);

}  // namespace kv::frontend

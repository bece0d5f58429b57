// Work files of the program directory, addressed by name whatever the letter case on disk.
#pragma once

#include <string>

namespace kv::frontend {

// The folder with a trailing separator, as the work file names are appended to it.
std::string withTrailingSeparator(std::string folder);

// A name is used as written when it exists; otherwise a file in the same folder whose name
// differs only in letter case (the engines write "EIGENV.KV$", the front-end reads "Eigenv.kv$").
// When neither exists the name is returned as written.
std::string resolveFileName(const std::string& path);

bool fileExists(const std::string& path);

// Deletes the file (found as resolveFileName finds it) when it exists.
void deleteIfExists(const std::string& path);

}  // namespace kv::frontend

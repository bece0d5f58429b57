// The file steps of an analysis launch that every front-end shares: names an engine can read,
// the work files written whole, and the success marker of the last run removed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main_form_state.h"

namespace kv::frontend {

// An engine reads one name a line, so a name holding a line end or a NUL would be read as
// another name (or cut short): such a name cannot be passed.
bool passableFileName(std::string_view name);
// The message for a name that cannot be passed.
std::string unpassableNameMessage(std::string_view name);

struct WorkFile {
  std::string path;
  std::string bytes;
};

// The open input (isOpenInputFile) that a launch writing files would replace or delete: a file of
// the same name in any letter case, or the success marker of the program directory in any letter
// case. Nothing when no open input is in the way; then the launch may write.
std::optional<std::string> openInputInTheWay(const MainFormState& state, const std::vector<WorkFile>& files);
// The refusal: "The open file PATH has the name of a work file of the analysis, which would
// replace or delete it. Rename it or move it out of the program folder, then open it again."
std::string openInputInTheWayMessage(const std::string& path);

// Writes each file whole: a file is replaced only when its new content is complete. Then every
// other file of its folder whose name differs from it only in letter case is deleted, so that an
// engine looking its name up never finds a stale variant beside it. Throws SaveError (naming the
// file) at the first file that cannot be written; the files before it stay written.
void writeWorkFiles(const std::vector<WorkFile>& files);

// Deletes the success marker of the last run, in every letter case, from the program directory.
// False when one of them is still there afterwards.
bool removeSuccessMarker(const std::string& programDirectory);
// The message when it is: "The file SUCCES.KV$ of the last run could not be deleted from DIR."
std::string successMarkerKeptMessage(const std::string& programDirectory);

}  // namespace kv::frontend

// The name a save command writes to: as the user typed it, or with its kind's extension.
#pragma once

#include <optional>
#include <string>

#include "user_dialogs.h"

namespace kv::frontend {

// Asks question; a name typed without an extension gets extension (with its dot, ".wmf"). The
// dialog asked about replacing the name as typed, so replacing an existing file of the longer
// name is asked here ("<name> already exists.\nDo you want to replace it?"). A file name holding
// a wildcard ("*.wmf", pressed through from a pattern) names no file the user meant: it is
// refused with a message and the question is asked again. Nothing when the user cancels.
std::optional<std::string> askSaveName(UserDialogs& dialogs, const FileQuestion& question,
                                       const std::string& extension);

// askSaveName for a result file whose preset name carries its kind's extension
// ("Objscores.ord"): a name typed without one gets that extension.
std::optional<std::string> askResultFileName(UserDialogs& dialogs, const FileQuestion& question);

// True when the last part of name holds a wildcard character ('*' or '?').
bool hasWildcard(const std::string& name);

}  // namespace kv::frontend

// The name a save command writes to: as the user typed it, or with its kind's extension.
#pragma once

#include <optional>
#include <string>

#include "user_dialogs.h"

namespace kv::frontend {

// Asks question; a name typed without an extension gets extension (with its dot, ".wmf"). The
// dialog asked about replacing the name as typed, so replacing an existing file of the longer
// name is asked here ("<name> already exists.\nDo you want to replace it?"). Nothing when the
// user cancels either question.
std::optional<std::string> askSaveName(UserDialogs& dialogs, const FileQuestion& question,
                                       const std::string& extension);

}  // namespace kv::frontend

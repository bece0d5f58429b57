// The clean-up of the exit command: work files deleted and the settings file written.
#pragma once

#include "front_end_profile.h"
#include "main_form_state.h"

namespace kv::frontend {

struct ExitChoices {
  bool deleteTemporaryFiles = true;  // "Delete temporary files"
  bool saveGraphicsSettings = true;  // "Save graphics settings"
};

// With deleteTemporaryFiles: the last parameter file and the profile's temporary files, each only
// when it exists. "SUCCES.KV$" in any case. With saveGraphicsSettings: the settings file is
// rewritten in the profile's layout. Returns false when the settings file could not be written,
// or when its name is ambiguous (two files differ from it only in letter case).
bool cleanUpAtExit(const MainFormState& state, const FrontEndProfile& profile, const ExitChoices& choices);

// Reads the profile's settings file from the program directory (defaults when it is missing or
// its name is ambiguous).
GraphicsSettings loadProgramSettings(const std::string& programDirectory, const FrontEndProfile& profile);

}  // namespace kv::frontend

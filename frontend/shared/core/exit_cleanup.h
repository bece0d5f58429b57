// The clean-up of the exit command: work files deleted and the settings file written.
#pragma once

#include "front_end_profile.h"
#include "main_form_state.h"

namespace kv::frontend {

struct ExitChoices {
  bool deleteTemporaryFiles = true;  // "Delete temporary files"
  bool saveGraphicsSettings = true;  // "Save graphics settings"
};

// Whether path is a file the user has open: the data or semimatrix file, or a label file.
bool isOpenInputFile(const MainFormState& state, const std::string& path);
// Whether a clean-up may delete the work file path: the front-end saw it written (by itself or by
// a run) and it is not a file the user has open.
bool isDeletableWorkFile(const MainFormState& state, const std::string& path);

// With deleteTemporaryFiles: the last parameter file and the profile's temporary files, each only
// when it exists and isDeletableWorkFile. "SUCCES.KV$" in any case, unless the user has it open.
// With saveGraphicsSettings: the settings file is rewritten in the profile's layout. Returns
// false when the settings file could not be written, or when its name is ambiguous (two files
// differ from it only in letter case).
bool cleanUpAtExit(const MainFormState& state, const FrontEndProfile& profile, const ExitChoices& choices);

// Reads the profile's settings file from the program directory (defaults when it is missing or
// its name is ambiguous).
GraphicsSettings loadProgramSettings(const std::string& programDirectory, const FrontEndProfile& profile);

}  // namespace kv::frontend

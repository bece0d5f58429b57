// The clean-up of the exit command: work files deleted and the settings file written.
#include "exit_cleanup.h"

#include "program_files.h"
#include "work_files.h"

namespace kv::frontend {

bool cleanUpAtExit(const MainFormState& state, const FrontEndProfile& profile, const ExitChoices& choices) {
  if (choices.deleteTemporaryFiles) {
    if (!state.lastParameterFile.empty()) deleteIfExists(state.lastParameterFile);
    for (const std::string& name : profile.temporaryFiles) deleteIfExists(state.inProgramDirectory(name));
  }
  deleteIfExists(state.inProgramDirectory(kSuccessMarker));
  if (!choices.saveGraphicsSettings) return true;
  // Two settings files differing only in letter case: neither is the program's, none is written.
  const auto path = resolveFileNameForWriting(state.inProgramDirectory(profile.settingsFileName));
  return path && saveSettingsFile(*path, state.graphics, profile.settingsLayout);
}

GraphicsSettings loadProgramSettings(const std::string& programDirectory, const FrontEndProfile& profile) {
  const std::string path = resolveFileName(programDirectory + profile.settingsFileName);
  return loadSettingsFile(path, profile.settingsLayout);
}

}  // namespace kv::frontend

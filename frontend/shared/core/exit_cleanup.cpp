// The clean-up of the exit command: work files deleted and the settings file written.
#include "exit_cleanup.h"

#include <filesystem>
#include <system_error>

#include "program_files.h"
#include "work_files.h"

namespace kv::frontend {

bool isOpenInputFile(const MainFormState& state, const std::string& path) {
  const std::string found = resolveFileName(path);
  for (const std::string* input :
       {&state.dataFilePath, &state.matrixFilePath, &state.columnLabelFile, &state.rowLabelFile}) {
    std::error_code ec;
    // Compared as files, not names: another spelling, letter case or a link reaches the same data.
    if (!input->empty() && std::filesystem::equivalent(found, *input, ec)) return true;
  }
  return false;
}

bool isDeletableWorkFile(const MainFormState& state, const std::string& path) {
  return state.writtenWorkFiles.written(path) && !isOpenInputFile(state, path);
}

bool cleanUpAtExit(const MainFormState& state, const FrontEndProfile& profile, const ExitChoices& choices) {
  if (choices.deleteTemporaryFiles) {
    std::vector<std::string> paths;
    if (!state.lastParameterFile.empty()) paths.push_back(state.lastParameterFile);
    for (const std::string& name : profile.temporaryFiles) paths.push_back(state.inProgramDirectory(name));
    for (const std::string& path : paths) {
      if (isDeletableWorkFile(state, path)) deleteIfExists(path);
    }
  }
  const std::string marker = state.inProgramDirectory(kSuccessMarker);
  if (!isOpenInputFile(state, marker)) deleteIfExists(marker);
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

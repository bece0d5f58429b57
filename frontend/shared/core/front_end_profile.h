// What distinguishes one front-end from another in the shared skeleton.
#pragma once

#include <string>
#include <vector>

#include "settings_codec.h"

namespace kv::frontend {

struct FrontEndProfile {
  std::string applicationTitle;  // "KAL-VOR Velku"
  std::string mainCaption;       // main window caption
  std::string productLine;       // the about box's product line
  std::string settingsFileName;  // in the program directory
  SettingsLayout settingsLayout;
  // Work files deleted at exit with "Delete temporary files" ticked, besides the last
  // parameter file.
  std::vector<std::string> temporaryFiles;
  bool detailedOutputOption = true;  // "Detailed output list" in "General Options"
};

}  // namespace kv::frontend

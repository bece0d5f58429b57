// The profile of the bare main forms the shared front-end tests build: a title, a caption and a
// settings file of their own, so that no test reads or writes a real program's settings.
#pragma once

#include "front_end_profile.h"

namespace kv::frontend {

inline FrontEndProfile testProfile() {
  FrontEndProfile p;
  p.applicationTitle = "KAL-VOR Test";
  p.mainCaption = "Test";
  p.settingsFileName = "Test.Ini";
  return p;
}

}  // namespace kv::frontend

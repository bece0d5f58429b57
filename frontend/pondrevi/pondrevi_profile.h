// What makes the shared front-end skeleton into Pondrevi: titles, settings lines, work files.
#pragma once

#include "front_end_profile.h"

namespace kv::frontend {

FrontEndProfile pondreviProfile();

}  // namespace kv::frontend

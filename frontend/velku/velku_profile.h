// What makes the shared front-end skeleton into Velku: titles, settings lines, work files.
#pragma once

#include "front_end_profile.h"

namespace kv::frontend {

FrontEndProfile velkuProfile();

}  // namespace kv::frontend

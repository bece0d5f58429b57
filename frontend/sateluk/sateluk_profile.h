// What makes the shared front-end skeleton into Sateluk: titles, settings lines, status widths.
#pragma once

#include "front_end_profile.h"

namespace kv::frontend {

FrontEndProfile satelukProfile();

}  // namespace kv::frontend

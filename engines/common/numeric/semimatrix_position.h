// Positions in the packed semimatrix: kept for the routines that include it by this name.
#pragma once

#include "packed_triangle.h"

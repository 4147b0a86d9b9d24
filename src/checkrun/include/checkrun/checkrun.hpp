#pragma once

/// Everything a check executable needs: descriptors, assertions and the entry.
#include "checkrun/assertions.hpp"
#include "checkrun/check_descriptor.hpp"
#include "checkrun/runner.hpp"
#include "checkrun/source_location.hpp"

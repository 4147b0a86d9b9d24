#pragma once

/// Everything a check executable needs: descriptors, assertions and the entry.
#include "checkrun/assertions.h"
#include "checkrun/check_descriptor.h"
#include "checkrun/runner.h"
#include "checkrun/source_location.h"

#pragma once

/// Everything a check executable needs: descriptors, assertions and the entry.
#include "ivrel/checkrun/assertions.h"
#include "ivrel/checkrun/check_descriptor.h"
#include "ivrel/checkrun/expect.h"
#include "ivrel/checkrun/fixture.h"
#include "ivrel/checkrun/registration.h"
#include "ivrel/checkrun/runner.h"
#include "ivrel/checkrun/source_location.h"

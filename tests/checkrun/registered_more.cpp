// The second file of the registered fixture; with CHECKRUN_FIXTURE_DUPLICATE it names a check as the first does.
#include "ivrel/checkrun/checkrun.h"

CHECKRUN_CHECK(beta_should_panic, checkrun::should_panic("expected")) { checkrun::fail("the expected text"); }

CHECKRUN_CHECK(gamma_integration, checkrun::kind(checkrun::CheckKind::integration)) {}

#ifdef CHECKRUN_FIXTURE_DUPLICATE
CHECKRUN_CHECK(zeta_passes) {}
#endif

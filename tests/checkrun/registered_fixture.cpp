// Checks registered where they stand, in two files and out of the order of their names, with no list.
#include "ivrel/checkrun/checkrun.h"

CHECKRUN_CHECK(zeta_passes) {}

CHECKRUN_CHECK(alpha_fails) { checkrun::check(1 + 1 == 3, "1 + 1 == 3"); }

CHECKRUN_CHECK(ignored_with_reason, checkrun::ignore("needs a network")) {}

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, checkrun::registered_checks()); }

# Included from tests/CMakeLists.txt after the runner's tests: the check
# executable's machine-read reports, as CI tools take them. Each is compared
# with its golden (times masked) and read by jq, or by xmllint against the
# project's schema and by junitparser. A shuffled order is fixed by its seed,
# on every platform alike. (The JSON listing is read by the discovery of the
# checks and by the test of their positions.)
set(unstable CHECKRUN_UNSTABLE_OPTIONS=1)
set(prefix PREFIX cli_parse.report. FIXTURE cli_parse)
checkrun_golden(json_shuffled ${prefix} GOLDEN cli_parse_json_shuffled JSON_LINES
                ARGS -Z unstable-options --format json --report-time --shuffle-seed 20261216 --test-threads 1
                     parse_live ENV ${unstable})
checkrun_golden(junit ${prefix} GOLDEN cli_parse_junit XML
                ARGS -Z unstable-options --format junit --test-threads 1 ENV ${unstable})
checkrun_golden(junit_shuffled ${prefix} GOLDEN cli_parse_junit_shuffled XML
                ARGS -Z unstable-options --format junit --shuffle-seed 20261216 --test-threads 1 send ENV ${unstable})

# The ThreadSanitizer run's set, as ctest's selection arguments in the sanitizer build: every test it registers
# (the unit and editor tests and the command-line host's; the plug-in bundles are not made there). A test that
# starts a thread must be in it: scripts/check-thread-set.sh holds the plain run's record against the tests that
# run ran.
# shellcheck disable=SC2034 # read by the scripts that source this one
thread_set=()

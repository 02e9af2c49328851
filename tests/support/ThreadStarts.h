// Records which tests start a thread, so that a check can hold them against the ThreadSanitizer run's set.
#pragma once

namespace orvel::test
{
// With ORVEL_THREAD_STARTS naming a folder, every test that starts a thread (of its own, the engine's, the
// framework's) leaves its name in a file there: ORVEL_CTEST_NAME's value in its place where one ctest test runs
// many. Does nothing in sanitizer builds (ORVEL_SANITIZED), whose runtimes own pthread_create.
void recordThreadStarts();
} // namespace orvel::test

/*
 * Counts thread starts by defining pthread_create itself and passing each call on to the next
 * definition, then turns the count into a list of test names. A GoogleTest listener notes the
 * count as a test starts and, if it has changed by the end, appends a name to the process's file.
 * recordThreadStarts installs that listener when counting is built in and the folder variable is
 * set.
 */
#include "support/ThreadStarts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <pthread.h>
#include <string>
#include <unistd.h>

#if defined(ORVEL_SANITIZED)
#define ORVEL_COUNT_THREAD_STARTS 0
#else
#define ORVEL_COUNT_THREAD_STARTS 1
#endif

namespace
{
std::atomic<unsigned> threadStarts{0};

class ThreadStartMarks : public testing::EmptyTestEventListener
{
public:
    explicit ThreadStartMarks(std::string file) : path(std::move(file)) {}

    void OnTestStart(const testing::TestInfo&) override { before = threadStarts.load(); }

    void OnTestEnd(const testing::TestInfo& info) override
    {
        if (threadStarts.load() == before)
            return;
        const char* runAs = std::getenv("ORVEL_CTEST_NAME");
        // The file is reopened for each recorded test, so append mode is what keeps the earlier
        // names.
        std::ofstream out(path, std::ios::app);
        out << (runAs != nullptr ? std::string(runAs)
                                 : std::string(info.test_suite_name()) + "." + info.name())
            << "\n";
    }

private:
    std::string path;
    unsigned before = 0;
};
} // namespace

#if ORVEL_COUNT_THREAD_STARTS
// Every thread of the process starts here: std::thread, the framework's threads and the libraries' alike.
extern "C" int pthread_create(pthread_t* __restrict thread, const pthread_attr_t* __restrict attributes,
                              void* (*body)(void*), void* __restrict argument) noexcept
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    // RTLD_NEXT looks past this definition; finding this function again would recurse without end.
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    threadStarts.fetch_add(1);
    return create(thread, attributes, body, argument);
}
#endif

namespace orvel::test
{
void recordThreadStarts()
{
    const char* folder = std::getenv("ORVEL_THREAD_STARTS");
    if (!ORVEL_COUNT_THREAD_STARTS || folder == nullptr || *folder == 0)
        return;
    // The process id keeps test processes that run in parallel out of each other's file.
    const auto file = std::string(folder) + "/" + std::to_string(::getpid()) + ".txt";
    testing::UnitTest::GetInstance()->listeners().Append(new ThreadStartMarks(file));
}
} // namespace orvel::test

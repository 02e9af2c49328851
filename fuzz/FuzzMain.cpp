// The libFuzzer entry points: the target is chosen by the program's name or ORVEL_FUZZ_TARGET.
#include "fuzz/FuzzTarget.h"

#include "engine/OrvelAudioProcessor.h"
#include "foundation/Logging.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace Tarq::Fuzz
{
namespace
{
std::map<std::string, Run>& targets()
{
    static std::map<std::string, Run> table;
    return table;
}

Run selected = nullptr;
} // namespace

Registration::Registration(const char* name, Run run)
{
    targets()[name] = run;
}

OrvelAudioProcessor& processor()
{
    static auto* instance = new OrvelAudioProcessor();
    return *instance;
}

juce::File scratchFile(const juce::String& name)
{
    // One folder per process (libFuzzer's -jobs runs several), removed at exit.
    struct Folder
    {
        Folder()
        {
            folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getChildFile("orvel-fuzz-" + juce::String(int(getpid())));
            folder.createDirectory();
        }
        ~Folder() { folder.deleteRecursively(); }
        juce::File folder;
    };
    static const Folder scratch;
    return scratch.folder.getChildFile(name);
}

juce::MemoryBlock toBlock(const std::uint8_t* data, std::size_t size)
{
    return size > 0 ? juce::MemoryBlock(data, size) : juce::MemoryBlock();
}
} // namespace Tarq::Fuzz

// The fuzzing library calls these two by name.
// Leaks that are not ours: libvorbisfile's own open call keeps 8 bytes of some damaged Ogg streams, whether the
// stream is cleared after the failed open or not (a plain C program over the library shows the same).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    using namespace Tarq::Fuzz;
    std::string name = std::getenv("ORVEL_FUZZ_TARGET") != nullptr ? std::getenv("ORVEL_FUZZ_TARGET") : "";
    if (name.empty() && argc != nullptr && *argc > 0)
    {
        name = juce::File((*argv)[0]).getFileName().toStdString();
        if (name.rfind("fuzz_", 0) == 0) name = name.substr(5);
    }
    const auto it = targets().find(name);
    if (it == targets().end())
    {
        std::fprintf(stderr, "no fuzz target \"%s\"; run as fuzz_<name> or with ORVEL_FUZZ_TARGET=<name>:", name.c_str());
        for (const auto& [n, run] : targets()) std::fprintf(stderr, " %s", n.c_str());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    selected = it->second;
    // Every refused input would log a line, millions of them.
    if (std::getenv("ORVEL_FUZZ_LOG") == nullptr) Tarq::Logging::setMuted(true);
    if (std::getenv("ORVEL_HOME") == nullptr)
        setenv("ORVEL_HOME", scratchFile("home").getFullPathName().toRawUTF8(), 1);
    juce::MessageManager::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A block of exactly the input's size, whatever the driver hands over: a read past its end, as a decoder
    // that looks for a terminator would make, stops the run.
    const auto exact = std::make_unique<std::uint8_t[]>(size);
    if (size > 0) std::memcpy(exact.get(), data, size);
    Tarq::Fuzz::selected(exact.get(), size);
    return 0;
}

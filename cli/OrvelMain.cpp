// The command-line host: runs the engine without a music host.
#include "cli/CliArguments.h"
#include "cli/RenderCommand.h"
#include "cli/StateCommands.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <iostream>

namespace
{
juce::String overview()
{
    // Swaps the seven characters of "usage: " for as many spaces, so the later synopses line up
    // under the first.
    const auto more = [](const juce::String& usage) { return usage.replace("usage: ", "       "); };
    return Tarq::Cli::renderUsage() + more(Tarq::Cli::infoUsage()) + more(Tarq::Cli::initUsage()) +
           "       orvel help [render | info | init | mod]\n"
           "\"orvel VERB --help\" says what a verb's options do.\n";
}

// The verb's full usage; empty for a word that is no verb.
juce::String helpFor(const juce::String& verb)
{
    if (verb == "render") return Tarq::Cli::renderHelp();
    if (verb == "info") return Tarq::Cli::infoHelp();
    if (verb == "init") return Tarq::Cli::initHelp();
    // A help topic only: main refuses "mod" as a verb to run.
    if (verb == "mod") return Tarq::Cli::modulationNamesHelp();
    return {};
}

// A refused argument: one line that names it, then the verb's synopsis.
int refuseArguments(const juce::String& message, const juce::String& usage)
{
    std::cerr << "orvel: " << message << "\n" << usage;
    return 1;
}

// Expects one of the three verbs main lets through; whatever is not "info" or "init" is handled as
// "render". The return value is the process's exit code.
int runVerb(const juce::String& verb, const juce::StringArray& args)
{
    if (verb == "info")
    {
        if (args.size() != 1) return refuseArguments("info takes one FILE", Tarq::Cli::infoUsage());
        // info writes its own output and errors and supplies the exit code itself, so it skips the
        // shared reporting below.
        return Tarq::Cli::runInfo(juce::File::getCurrentWorkingDirectory().getChildFile(args[0]), std::cout, std::cerr);
    }
    juce::Result result = juce::Result::ok();
    juce::File written;
    if (verb == "init")
    {
        Tarq::Cli::InitOptions options;
        // A refused argument prints the verb's synopsis as well; a command that fails later prints
        // its message alone, since the usage was right.
        if (auto parsed = Tarq::Cli::parseInitArguments(args, options); parsed.failed())
            return refuseArguments(parsed.getErrorMessage(), Tarq::Cli::initUsage());
        result = Tarq::Cli::runInit(options);
        written = options.out;
    }
    else
    {
        Tarq::Cli::RenderOptions options;
        if (auto parsed = Tarq::Cli::parseRenderArguments(args, options); parsed.failed())
            return refuseArguments(parsed.getErrorMessage(), Tarq::Cli::renderUsage());
        result = Tarq::Cli::runRender(options);
        written = options.out;
    }
    if (result.failed())
    {
        std::cerr << "orvel: " << result.getErrorMessage() << "\n";
        return 1;
    }
    std::cout << "wrote " << written.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    // Lives until main returns, so it outlasts whatever the commands create.
    juce::ScopedJuceInitialiser_GUI juce;
    // The commands report a refused file in one line of their own: the log would echo the engine's reasons too.
    Tarq::Logging::setMuted(true);
    juce::StringArray args;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        args.add(Tarq::textFromField(argv[i], std::strlen(argv[i])));

    // Exit code 2 marks a missing or unknown word, with the overview on standard error; a refused
    // argument or a failed init or render gives 1.
    if (args.isEmpty())
    {
        std::cerr << overview();
        return 2;
    }
    // A copy, not a reference, because the next line removes the element.
    const juce::String verb = args[0];
    args.remove(0);
    if (verb == "help" || verb == "--help" || verb == "-h")
    {
        // Help that was asked for goes to standard output with code 0. An empty text can only come
        // from helpFor, so args[0] exists in the branch below.
        const auto text = args.isEmpty() ? overview() : helpFor(args[0]);
        if (text.isEmpty())
        {
            std::cerr << "orvel: no help on " << args[0] << "\n" << overview();
            return 2;
        }
        std::cout << text;
        return 0;
    }
    // Tested before the help flags, so "orvel foo --help" reports an unknown verb.
    if (verb != "render" && verb != "info" && verb != "init")
    {
        std::cerr << "orvel: unknown verb " << verb << "\n" << overview();
        return 2;
    }
    // Has to come before parsing: the render parser reads options in pairs and would refuse a lone
    // "--help" for its missing value.
    if (Tarq::Cli::asksForHelp(args))
    {
        std::cout << helpFor(verb);
        return 0;
    }
    return runVerb(verb, args);
}

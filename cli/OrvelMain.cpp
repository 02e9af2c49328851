// The command-line host: runs the engine without a music host.
#include "cli/RenderCommand.h"
#include "cli/StateCommands.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <iostream>

int main(int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The commands report a refused file in one line of their own: the log would echo the engine's reasons too.
    Tarq::Logging::setMuted(true);
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(Tarq::textFromField(argv[i], std::strlen(argv[i])));

    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h")
    {
        std::cout << Tarq::Cli::renderUsage() << Tarq::Cli::stateUsage();
        return args.isEmpty() ? 2 : 0;
    }
    const juce::String command = args[0];
    args.remove(0);
    if (command == "info")
    {
        if (args.size() != 1)
        {
            std::cerr << Tarq::Cli::stateUsage();
            return 2;
        }
        return Tarq::Cli::runInfo(juce::File::getCurrentWorkingDirectory().getChildFile(args[0]), std::cout, std::cerr);
    }
    if (command == "init")
    {
        Tarq::Cli::InitOptions options;
        auto parsed = Tarq::Cli::parseInitArguments(args, options);
        if (parsed.failed())
        {
            std::cerr << "orvel: " << parsed.getErrorMessage() << "\n" << Tarq::Cli::stateUsage();
            return 2;
        }
        const auto result = Tarq::Cli::runInit(options);
        if (result.failed())
        {
            std::cerr << "orvel: " << result.getErrorMessage() << "\n";
            return 1;
        }
        std::cout << "wrote " << options.out.getFullPathName() << "\n";
        return 0;
    }
    if (command != "render")
    {
        std::cerr << "unknown command: " << command << "\n" << Tarq::Cli::renderUsage() << Tarq::Cli::stateUsage();
        return 2;
    }
    Tarq::Cli::RenderOptions options;
    auto parsed = Tarq::Cli::parseRenderArguments(args, options);
    if (parsed.failed())
    {
        std::cerr << "orvel: " << parsed.getErrorMessage() << "\n" << Tarq::Cli::renderUsage();
        return 2;
    }
    auto result = Tarq::Cli::runRender(options);
    if (result.failed())
    {
        std::cerr << "orvel: " << result.getErrorMessage() << "\n";
        return 1;
    }
    std::cout << "wrote " << options.out.getFullPathName() << "\n";
    return 0;
}

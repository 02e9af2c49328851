// The command-line host: runs the engine without a music host.
#include "cli/RenderCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h")
    {
        std::cout << Tarq::Cli::renderUsage();
        return args.isEmpty() ? 2 : 0;
    }
    if (args[0] != "render")
    {
        std::cerr << "unknown command: " << args[0] << "\n" << Tarq::Cli::renderUsage();
        return 2;
    }
    args.remove(0);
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

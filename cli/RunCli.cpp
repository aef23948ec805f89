#include "cli/RunCli.h"

#include "cli/CliOptions.h"
#include "cli/CliPool.h"
#include "cli/HelpText.h"
#include "cli/Strength.h"
#include "cli/TableOutput.h"
#include "engine/CheckRequest.h"
#include "platform/CommandLine.h"
#include "platform/InOutError.h"
#include "platform/Interrupts.h"
#include "platform/Utf8Path.h"

#include <iostream>
#include <new>

namespace zelbo::cli {

namespace {

constexpr const char* kPrefix = "zelbo-cli: ";
constexpr const char* kStandardOutput = "standard output";

int UsageError(std::ostream& errors, const std::string& error) {
    errors << kPrefix << error << "\nTry 'zelbo-cli --help' for more information.\n";
    return kExitUsage;
}

// Everything up to the written table; target names what is being written,
// for the error messages.
int Run(const std::vector<std::string>& args, IIndexSource& random, const TCliStreams& streams,
        std::string& target) {
    const TParsedOptions parsed = ParseCliOptions(args);
    if (!parsed.Options)
        return UsageError(streams.Errors, parsed.Error);
    const TCliOptions& options = *parsed.Options;
    if (options.Help || options.Version) {
        target = kStandardOutput;
        streams.Output.Write(options.Help ? HelpText() : VersionText());
        return kExitDone;
    }

    const std::string pool = CliPool(options.Request, options.Exclude);
    if (const auto message = CheckRequest(options.Request, pool)) {
        streams.Errors << kPrefix << *message << "\n";
        return kExitUsage;
    }
    if (options.Strength)
        streams.Errors << StrengthReport(pool.size(), options.Request) << "\n" << std::flush;

    const TTableJob job{
        options.Request, pool, random,
        TStreamOptions{.LfLineBreaks = options.LfLineBreaks, .FinalLineBreak = true, .Threads = 0}};
    if (options.OutputPath) {
        target = *options.OutputPath;
        StreamTableToFile(job, PathFromUtf8(target), options.Force, streams.FileSave);
    } else {
        target = kStandardOutput;
        StreamTableToOutput(job, streams.Output);
    }
    return kExitDone;
}

} // namespace

int RunCli(const std::vector<std::string>& args, IIndexSource& random, const TCliStreams& streams) {
    const TInterruptGuard interrupts;
    std::string target;
    std::ostream& errors = streams.Errors;
    // The one guard: every failure ends here as a message and an exit status.
    try {
        return Run(args, random, streams, target);
    } catch (const EInterrupted& interrupted) {
        return ExitStatusForSignal(interrupted.Signal);
    } catch (const EReaderGone&) {
        return kExitDone;
    } catch (const EFileExists&) {
        errors << kPrefix << "file exists, not replaced without -f/--force: " << target << "\n";
    } catch (const EInOutError& error) {
        errors << kPrefix << error.what() << ": " << target << "\n";
    } catch (const std::bad_alloc&) {
        errors << kPrefix << "ﾒﾓﾘが足りません\n";
    } catch (const std::exception& error) {
        errors << kPrefix << error.what() << "\n";
    }
    return kExitOutputFailed;
}

int CliMain(int argc, char** argv) {
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    TRandomSource random;
    const std::unique_ptr<IOutputStream> output = OpenStandardOutput();
    const int status = RunCli(args, random, TCliStreams{*output, std::cerr});
    EndByInterruptingSignal(status);
    return status;
}

} // namespace zelbo::cli

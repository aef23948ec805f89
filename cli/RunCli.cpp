/*
 * Runs one command line from its arguments to an exit status. CliMain gathers the arguments,
 * language, random source and streams and hands them to RunCli, which calls Run and turns what it
 * throws into messages and statuses. Run parses, checks the request, and streams the table to
 * standard output or a file. It fills target before writing, so RunCli can name the destination in
 * an error.
 */
#include "cli/RunCli.h"

#include "cli/CliOptions.h"
#include "cli/HelpText.h"
#include "cli/Messages.h"
#include "cli/Strength.h"
#include "cli/TableOutput.h"
#include "engine/TableJob.h"
#include "platform/CommandLine.h"
#include "platform/DisplayLanguage.h"
#include "platform/InOutError.h"
#include "platform/Interrupts.h"
#include "platform/ProcessPrivacy.h"
#include "platform/SavePath.h"

#include <cstdlib>
#include <new>
#include <variant>

namespace zelbo::cli {

namespace {

constexpr const char* kPrefix = "zelbo-cli: ";

int UsageError(std::ostream& errors, TLanguage language, const std::string& error) {
    errors << kPrefix << error << "\n" << Text(language, TMessage::TryHelp) << "\n";
    return kExitUsage;
}

// The check for a missing path must come first, because the second half dereferences it.
bool ToStandardOutput(const TCliOptions& options) {
    return !options.OutputPath || *options.OutputPath == kStandardOutputName;
}

// Everything up to the written table; target names what is being written,
// for the error messages.
int Run(const std::vector<std::string>& args, IIndexSource& random, const TCliStreams& streams,
        std::string& target) {
    const TLanguage language = streams.Language;
    const TParsedOptions parsed = ParseCliOptions(args, language);
    if (!parsed.Options)
        return UsageError(streams.Errors, language, parsed.Error);
    const TCliOptions& options = *parsed.Options;
    // Answered before the table request is read, so a request that would be refused does not block
    // help. Help wins when both are set.
    if (options.Help || options.Version) {
        target = Text(language, TMessage::StandardOutput);
        streams.Output.Write(options.Help ? HelpText(language) : VersionText());
        return kExitDone;
    }

    const auto read = ReadTableJob(options.Request);
    if (const auto* problem = std::get_if<TRequestProblem>(&read)) {
        streams.Errors << kPrefix << RequestProblemMessage(language, *problem, options) << "\n";
        return kExitUsage;
    }
    // Refers into read, which lives until Run returns, so job may hold the reference while the
    // table streams.
    const TTableJob& table = std::get<TTableJob>(read);
    // Goes to the error stream to keep the table's own output unmixed, and is flushed so it
    // appears before the table starts.
    if (options.Strength)
        streams.Errors << StrengthReport(language, table) << "\n" << std::flush;

    const TOutputJob job{table, random,
                         TStreamOptions{.LfLineBreaks = !options.CrLfLineBreaks,
                                        .FinalLineBreak = true,
                                        .Threads = 0}};
    if (ToStandardOutput(options)) {
        target = Text(language, TMessage::StandardOutput);
        StreamTableToOutput(job, streams.Output);
    } else {
        // Set before the path is converted or opened, so a failure in either already has its name.
        target = *options.OutputPath;
        TSaveOptions save = streams.FileSave;
        save.NewFileMode = options.NewFileMode;
        StreamTableToFile(job, SavePathFromUtf8(target), options.Force, save);
    }
    return kExitDone;
}

} // namespace

int RunCli(const std::vector<std::string>& args, IIndexSource& random, const TCliStreams& streams) {
    // Made outside the try block, so it still holds while the handlers below write their messages.
    const TInterruptGuard interrupts;
    std::string target;
    std::ostream& errors = streams.Errors;
    const TLanguage language = streams.Language;
    // The one guard: every failure ends here as a message and an exit status.
    try {
        return Run(args, random, streams, target);
    } catch (const EInterrupted& interrupted) {
        // Ends without a message; SIGINT, number 2, gives 130.
        return ExitStatusForSignal(interrupted.Signal);
    } catch (const EReaderGone&) {
        return kExitDone;
    } catch (const EFileExists&) {
        errors << kPrefix << Text(language, TMessage::FileExists, {target}) << "\n";
    } catch (const EInOutError& error) {
        errors << kPrefix << InOutMessage(language, error) << ": " << target << "\n";
        if (error.LeftIncomplete())
            errors << kPrefix << Text(language, TMessage::IncompleteFile) << "\n";
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so this handler has to stand before the general
        // one.
        errors << kPrefix << Text(language, TMessage::OutOfMemory) << "\n";
    } catch (const std::exception& error) {
        errors << kPrefix << error.what() << "\n";
    }
    return kExitOutputFailed;
}

int CliMain(int argc, char** argv) {
    KeepProcessPrivate();
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    TRandomSource random;
    // The variables are passed in the order POSIX ranks them; getenv gives null for an unset one.
    const TLanguage language = LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                std::getenv("LANG"), SystemDisplayLanguage());
    const std::unique_ptr<IOutputStream> output = OpenStandardOutput();
    const int status =
        RunCli(args, random,
               TCliStreams{.Output = *output, .Errors = StandardError(), .Language = language});
    // Called after RunCli has returned, when its guard is gone and the stack below it has unwound.
    EndByInterruptingSignal(status);
    return status;
}

} // namespace zelbo::cli

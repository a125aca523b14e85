/*
 * Parses the arguments and dispatches to help, version, the device list or the update, each of
 * which gives the exit status.
 */
#include "cli/update_main.h"

#include "cli/interrupt_watch.h"
#include "cli/update_command.h"
#include "tesk_version.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

int UpdateMain(int argc, char** argv, double dClockFactor) {
    // Before RtMidi or the engine start a thread.
    CInterruptWatch interrupt;
    // A closed pipe on the output must not end an update half way.
    std::signal(SIGPIPE, SIG_IGN);
    CUpdateOptions options;
    std::string strError;
    // argv[0] is skipped; a parse failure prints its reason and exits with the usage status 2.
    if (!ParseUpdateOptions(std::vector<std::string>(argv + 1, argv + argc), options, strError)) {
        std::fprintf(stderr, "tesk-update: %s (see --help)\n", strError.c_str());
        return EXIT_USAGE;
    }
    switch (options.command) {
    case CUpdateOptions::Command::Help:
        std::fputs(UPDATE_USAGE, stdout);
        return EXIT_UPDATED;
    case CUpdateOptions::Command::Version:
        std::printf("tesk-update (%s) %s\n", TESK_PACKAGE_NAME, TESK_VERSION);
        return EXIT_UPDATED;
    case CUpdateOptions::Command::List:
        return ListDevices(stdout);
    case CUpdateOptions::Command::Update:
        break;
    }
    // The watch built above serves the update's question and its abort, and standard input is read
    // for the answer.
    return RunUpdate(options, interrupt, STDIN_FILENO, stdout, stderr, dClockFactor);
}

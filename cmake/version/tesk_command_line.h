#pragma once

// The command line as every Qt program of the package takes it: --help to
// standard output, --version as "NAME (tesk-pedal-tools) X.Y.Z", and a usage
// error as one line on standard error ending in "(see --help)", exit status 2.
#include "tesk_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

constexpr int TESK_EXIT_USAGE = 2;

inline int teskUsageError(const char* program, const QString& problem) {
    std::fprintf(stderr, "%s: %s (see --help)\n", program, qPrintable(problem));
    return TESK_EXIT_USAGE;
}

// Adds --help and --version to `parser` and parses `arguments` (by default
// those of `app`). False when the program is to end with `exitStatus`: help
// or version shown, or a usage error reported.
inline bool teskParseCommandLine(QCommandLineParser& parser, const QCoreApplication& app,
                                 const char* program, int& exitStatus,
                                 const QStringList& arguments = QStringList()) {
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version({"v", "version"}, "Displays version information.");
    parser.addOption(version);
    exitStatus = 0;
    if (!parser.parse(arguments.isEmpty() ? app.arguments() : arguments)) {
        exitStatus = teskUsageError(program, parser.errorText());
        return false;
    }
    if (parser.isSet(help) || parser.isSet("help-all")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return false;
    }
    if (parser.isSet(version)) {
        std::printf("%s (%s) %s\n", program, TESK_PACKAGE_NAME, TESK_VERSION);
        return false;
    }
    return true;
}

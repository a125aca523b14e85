// tesk-flashfs: lists, checks and unpacks the flash file-system image of a
// TESK pedal, and writes fresh images.
#include "commands.h"
#include "tesk_version.h"

#include <iostream>

namespace {

// Printed for help, -h and --help; it lists each command with its arguments, and the exit
// statuses.
const char Usage[] =
    "Usage: tesk-flashfs COMMAND ARGUMENTS\n"
    "\n"
    "Inspects the flash file-system image of a TESK pedal. FILE is an image\n"
    "(2912256 bytes for the PX family, 3231744 for the Q family) or an updater\n"
    "program that carries one.\n"
    "\n"
    "Commands:\n"
    "  list FILE                the files of the directory in force: name, size,\n"
    "                           first block, number of blocks and the chain\n"
    "  effects FILE             the groups of the effect list FLST_SEQ.TDT\n"
    "  extract FILE DIR [NAME]  write the file NAME, or every file, into DIR\n"
    "  check FILE               check the whole image and name every problem\n"
    "  create OUT px|q [MODULE[:TYPE]]...\n"
    "                           write a fresh image to OUT holding the modules in\n"
    "                           the order given; TYPE (hex effect type, e.g. 01 or\n"
    "                           14) lists a module in the effect list\n"
    "  --help                   this text\n"
    "  --version                the version\n"
    "\n"
    "Exit status: 0 done, 1 damaged image or failed command, 2 bad usage.\n";

// Every usage mistake ends here, so each one exits with ExitUsage (2) and points the user at
// --help.
int usageError(const std::string& message) {
    std::cerr << "tesk-flashfs: " << message << " (see --help)\n";
    return ExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usageError("no command");
    const std::string command = argv[1];
    // count is the number of arguments after the command word, and args points at the first of
    // them.
    const int count = argc - 2;
    char** args = argv + 2;
    // Help and version are checked before any other command, and they ignore any arguments that
    // follow.
    if (command == "help" || command == "-h" || command == "--help") {
        std::cout << Usage;
        return ExitOk;
    }
    if (command == "--version") {
        std::cout << "tesk-flashfs (" TESK_PACKAGE_NAME ") " TESK_VERSION "\n";
        return ExitOk;
    }
    if (command == "list" && count == 1)
        return listCommand(args[0]);
    if (command == "effects" && count == 1)
        return effectsCommand(args[0]);
    if (command == "check" && count == 1)
        return checkCommand(args[0]);
    if (command == "extract" && (count == 2 || count == 3)) {
        // NAME is passed as a pointer, where null means "every file".
        const std::string name = count == 3 ? args[2] : "";
        return extractCommand(args[0], args[1], count == 3 ? &name : nullptr);
    }
    if (command == "create" && count >= 2)
        return createCommand(args[0], args[1], std::vector<std::string>(args + 2, args + count));
    // A known command that reaches this point had the wrong number of arguments.
    if (command == "list" || command == "effects" || command == "check" || command == "extract" ||
        command == "create")
        return usageError("wrong number of arguments for " + command);
    // A lone "-" is reported as an unknown command, not as an unknown option.
    if (command.size() > 1 && command[0] == '-')
        return usageError("unknown option " + command);
    return usageError("unknown command \"" + command + "\"");
}

/*
 * Parses tesk-update's arguments into CUpdateOptions in one pass, then checks the combinations and
 * fills in the missing device name. A failure leaves its reason in strError and returns false. The
 * help text describes the same options.
 */
#include "cli/update_options.h"

const char* const UPDATE_USAGE =
    "usage: tesk-update --list\n"
    "       tesk-update PROGRAM [--in NAME --out NAME] [--yes] [--verify]\n"
    "                           [--backup FILE [--no-update]]\n"
    "\n"
    "Writes the firmware images carried by an updater program (a packed build or\n"
    "a custom updater written by Stompset) into a connected TESK pedal.\n"
    "\n"
    "  --list        the MIDI devices, by the names --in and --out take\n"
    "  --in NAME     the pedal's MIDI input device (default: the build's own name)\n"
    "  --out NAME    the pedal's MIDI output device (default: as --in)\n"
    "  --yes         write without asking\n"
    "  --verify      Q pedals: read every written region back and compare it before\n"
    "                ending the update (\"Verification failed at 0x...\" otherwise)\n"
    "  --backup FILE Q pedals: save the pedal's effects (its file-system region)\n"
    "                to FILE before anything is erased\n"
    "  --no-update   with --backup: save them and write nothing\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "\n"
    "ALSA by default; TESK_MIDI_API=jack uses JACK. Ctrl+C aborts the update.\n"
    "Exit status: 0 \"Version update completed.\", 1 the update failed (the message\n"
    "says why), 2 bad usage, 130 interrupted.\n";

namespace {

// Stores the reason and returns false, so each failure is a single return statement.
bool Fail(std::string& strError, const std::string& strText) {
    strError = strText;
    return false;
}

} // namespace

bool ParseUpdateOptions(const std::vector<std::string>& args, CUpdateOptions& options,
                        std::string& strError) {
    // Reset first, so nothing from an earlier parse remains.
    options = CUpdateOptions();
    bool bList = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        // Help and version return at once: "--help --bogus" shows help, while "--bogus --help"
        // fails on the unknown option first.
        if (strArg == "--help" || strArg == "-h") {
            options.command = CUpdateOptions::Command::Help;
            return true;
        }
        if (strArg == "--version") {
            options.command = CUpdateOptions::Command::Version;
            return true;
        }
        if (strArg == "--list") {
            // Only noted here; --list is checked after the loop against every other argument.
            bList = true;
        } else if (strArg == "--yes" || strArg == "-y") {
            options.bYes = true;
        } else if (strArg == "--verify") {
            options.bVerify = true;
        } else if (strArg == "--no-update") {
            options.bNoUpdate = true;
        } else if (strArg == "--backup") {
            // The value is the next argument as it stands, so "--in --yes" names a device "--yes";
            // only an empty or absent value fails.
            if (i + 1 == args.size() || args[i + 1].empty())
                return Fail(strError, "--backup needs a file");
            // A repeated --backup fails instead of replacing the first file.
            if (!options.strBackup.empty())
                return Fail(strError, "--backup is given twice");
            options.strBackup = args[++i];
        } else if (strArg == "--in" || strArg == "--out") {
            if (i + 1 == args.size() || args[i + 1].empty())
                return Fail(strError, strArg + " needs a device name");
            std::string& strName = strArg == "--in" ? options.strIn : options.strOut;
            if (!strName.empty())
                return Fail(strError, strArg + " is given twice");
            strName = args[++i];
        } else if (strArg.size() > 1 && strArg[0] == '-') {
            return Fail(strError, "unknown option " + strArg);
        } else if (!options.strProgram.empty()) {
            return Fail(strError, "give one updater program");
        } else {
            options.strProgram = strArg;
        }
    }
    // --list together with a program, a device or any flag fails.
    if (bList) {
        if (!options.strProgram.empty() || !options.strIn.empty() || !options.strOut.empty() ||
            options.bYes || options.bVerify || options.bNoUpdate || !options.strBackup.empty())
            return Fail(strError, "--list takes nothing else");
        options.command = CUpdateOptions::Command::List;
        return true;
    }
    if (options.strProgram.empty())
        return Fail(strError, "give the updater program to write");
    // --no-update without --backup would do nothing at all.
    if (options.bNoUpdate && options.strBackup.empty())
        return Fail(strError, "--no-update goes with --backup FILE");
    if (options.bNoUpdate && options.bVerify)
        return Fail(strError, "--verify needs an update to verify");
    // One pedal has one port pair: naming only one side means the other too.
    if (options.strOut.empty())
        options.strOut = options.strIn;
    if (options.strIn.empty())
        options.strIn = options.strOut;
    return true;
}

/*
 * Tests ParseUpdateOptions on a table of argument lists. Each accepted list is checked for its
 * command and fields, each refused one for a non-empty error text. Help and version win over any
 * other argument, even unknown ones, so their fields are left unchecked. An update needs exactly
 * one program name, and naming one port fills in the other.
 */
#include "cli/update_options.h"

#include <gtest/gtest.h>

TEST(UpdateOptions, ArgumentTable) {
    using Command = CUpdateOptions::Command;
    // The defaults let refused rows give only their arguments and false.
    struct Case {
        std::vector<std::string> args;
        bool ok = false;
        Command command = Command::Update;
        const char* program = "";
        const char* in = "";
        const char* out = "";
        bool yes = false;
    } const cases[] = {
        {{"--list"}, true, Command::List, "", "", "", false},
        {{"--version", "junk", "--bogus"}, true, Command::Version},
        {{"p.exe", "--help", "--bogus"}, true, Command::Help},
        {{"p.exe"}, true, Command::Update, "p.exe", "", "", false},
        {{"--yes", "p.exe", "--in", "A (2)", "--out", "B"},
         true,
         Command::Update,
         "p.exe",
         "A (2)",
         "B",
         true},
        // One side named names the other: a pedal's ports carry one name.
        {{"p.exe", "--in", "TESK PX Series (2)"},
         true,
         Command::Update,
         "p.exe",
         "TESK PX Series (2)",
         "TESK PX Series (2)",
         false},
        {{"p.exe", "--out", "X"}, true, Command::Update, "p.exe", "X", "X", false},
        {{}, false},
        {{"--yes"}, false},
        {{"p.exe", "q.exe"}, false},
        {{"p.exe", "--in"}, false},
        {{"p.exe", "--in", ""}, false},
        {{"p.exe", "--in", "A", "--in", "B"}, false},
        {{"p.exe", "--force"}, false},
        {{"--list", "p.exe"}, false},
        {{"--list", "--yes"}, false},
        {{"--list", "--verify"}, false},
        {{"p.exe", "--backup"}, false},
        {{"p.exe", "--backup", "a", "--backup", "b"}, false},
        {{"p.exe", "--no-update"}, false},
        {{"p.exe", "--backup", "a", "--no-update", "--verify"}, false},
    };
    for (const Case& c : cases) {
        std::string strTrace;
        for (const std::string& strArg : c.args)
            strTrace += "[" + strArg + "]";
        // Each argument is bracketed so an empty one still shows in the trace as [].
        SCOPED_TRACE(strTrace);
        CUpdateOptions options;
        std::string strError;
        // ASSERT leaves the whole test at the first row whose result differs, since the fields of
        // a misparsed row cannot be compared.
        ASSERT_EQ(ParseUpdateOptions(c.args, options, strError), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(strError.empty());
            continue;
        }
        EXPECT_EQ(options.command, c.command);
        if (c.command == Command::Help || c.command == Command::Version)
            continue;
        EXPECT_EQ(options.strProgram, c.program);
        EXPECT_EQ(options.strIn, c.in);
        EXPECT_EQ(options.strOut, c.out);
        EXPECT_EQ(options.bYes, c.yes);
    }
}

TEST(UpdateOptions, VerifyAndBackup) {
    CUpdateOptions options;
    std::string strError;
    // The same options object is parsed twice; the second parse leaves bVerify false, so no flag
    // carries over from an earlier parse. The table refuses --no-update alone or with --verify,
    // but here it is accepted with a backup, and "-" is taken as a backup name.
    ASSERT_TRUE(ParseUpdateOptions({"q.exe", "--verify", "--backup", "fs.bin"}, options, strError));
    EXPECT_TRUE(options.bVerify);
    EXPECT_EQ(options.strBackup, "fs.bin");
    EXPECT_FALSE(options.bNoUpdate);
    ASSERT_TRUE(ParseUpdateOptions({"--no-update", "q.exe", "--backup", "-"}, options, strError));
    EXPECT_FALSE(options.bVerify);
    EXPECT_EQ(options.strBackup, "-");
    EXPECT_TRUE(options.bNoUpdate);
}

// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each form of `trelvane [--help | --version] [--] [INDIRIZZO]` asks for,
// and the built program's answers to the options that need no display.
#include "TempDir.h"

#include "app/CommandLine.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/wait.h>

using namespace trelvane;
using namespace trelvane::test;

namespace {

using Action = CommandLine::Action;

// One row of the parse table: the arguments given, then what CommandLine::parse must answer to
// them. The rows fill it by position, so a new field or a changed order here shifts the meaning of
// the values below. A row has six values when the message is compared whole, and a seventh, false,
// when just its beginning counts.
struct Case {
    const char *name;
    std::vector<std::string> arguments;
    Action action;
    int exitCode;
    // "@" at the start stands for the current directory of the case.
    std::string address;
    // The message's beginning; the whole message when exact.
    std::string message;
    // It comes last and has a default so that most rows can leave it out; the three help rows set
    // it to false.
    bool exact = true;
};

// GoogleTest finds this through the namespace of Case and uses it to print the parameter. Without
// it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

const std::string HelpStart = "Uso: trelvane [OPZIONE]... [INDIRIZZO]\n";
// Second line of the usage errors in the table; a row joins its own first line to it, so "--foo"
// expects two lines, both ended by a newline.
const std::string HelpHint = "Per ulteriori informazioni usare «trelvane --help».\n";

class CommandLineCases : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // The files must be there before parse runs, because a bare name is made absolute when it
        // is found: "pagina.html" becomes a path in this directory, while "manca.html" passes as
        // written.
        m_dir.write("pagina.html", "<title>Pagina</title>");
        // Also creates the folder that the rows for "cartella" need; the space in the file's name
        // shows that a path with one is still taken as a file.
        m_dir.write("cartella/altra pagina.html", "<title>Altra</title>");
        // A name that begins with a dash can be given as an address after "--"; before it, a dash
        // marks an option.
        m_dir.write("-strana.html", "<title>Strana</title>");
    }

    TempDir m_dir;
};

TEST_P(CommandLineCases, parse)
{
    const Case &c = GetParam();
    // The directory is passed in and not read from the process, so the relative rows do not depend
    // on where the tests are started.
    const CommandLine result = CommandLine::parse(c.arguments, m_dir.path());
    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // The directory's path is known only at run time, so the table cannot hold it. With a
    // directory of /tmp/x, "@/pagina.html" becomes /tmp/x/pagina.html; an address without "@" is
    // compared as it stands.
    const std::string address =
        c.address.starts_with('@') ? m_dir.path() + c.address.substr(1) : c.address;
    EXPECT_EQ(result.address, address);
    if (c.exact)
        EXPECT_EQ(result.message, c.message);
    else
        EXPECT_TRUE(result.message.starts_with(c.message)) << result.message;
}

// The lambda at the end makes the row's name part of the test's name, so names must be unique and
// made of letters and digits. Several rows pin the order of reading: "--foo" before "--help" is an
// error, "--help" after an address still gives the help, and after "--" even "--help" is an
// address.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineCases,
    testing::Values(
        Case{"none", {}, Action::Run, 0, "", ""},
        Case{"emptyArgument", {""}, Action::Run, 0, "", ""},
        Case{"hostName", {"it.wikipedia.org"}, Action::Run, 0, "it.wikipedia.org", ""},
        Case{"hostAndPort",
             {"127.0.0.1:8000/pagina.html"},
             Action::Run,
             0,
             "127.0.0.1:8000/pagina.html",
             ""},
        Case{"httpAddress",
             {"http://127.0.0.1:8000/a?b=c"},
             Action::Run,
             0,
             "http://127.0.0.1:8000/a?b=c",
             ""},
        Case{"httpsAddress",
             {"https://www.example.org/"},
             Action::Run,
             0,
             "https://www.example.org/",
             ""},
        Case{"fileAddress",
             {"file:///srv/pagina.html"},
             Action::Run,
             0,
             "file:///srv/pagina.html",
             ""},
        Case{"words", {"ricetta del pesto"}, Action::Run, 0, "ricetta del pesto", ""},
        Case{"relativeFile", {"pagina.html"}, Action::Run, 0, "@/pagina.html", ""},
        Case{"relativeFileInFolder",
             {"cartella/altra pagina.html"},
             Action::Run,
             0,
             "@/cartella/altra pagina.html",
             ""},
        Case{"relativeFileWithDots",
             {"cartella/../pagina.html"},
             Action::Run,
             0,
             "@/pagina.html",
             ""},
        Case{"explicitRelativePathThatIsMissing",
             {"./manca.html"},
             Action::Run,
             0,
             "@/manca.html",
             ""},
        Case{
            "missingRelativeNamePassesAsWritten", {"manca.html"}, Action::Run, 0, "manca.html", ""},
        Case{"absolutePath", {"/srv/pagina.html"}, Action::Run, 0, "/srv/pagina.html", ""},
        Case{"homePath", {"~/pagina.html"}, Action::Run, 0, "~/pagina.html", ""},
        Case{"help", {"--help"}, Action::Help, 0, "", HelpStart, false},
        Case{"shortHelp", {"-h"}, Action::Help, 0, "", HelpStart, false},
        Case{
            "helpAfterAnAddress", {"pagina.html", "--help"}, Action::Help, 0, "", HelpStart, false},
        Case{"version", {"--version"}, Action::Version, 0, "", "Trelvane 1.0.3\n"},
        Case{"unknownOption",
             {"--foo"},
             Action::Error,
             2,
             "",
             "trelvane: opzione sconosciuta: «--foo»\n" + HelpHint},
        Case{"unknownShortOption",
             {"-x"},
             Action::Error,
             2,
             "",
             "trelvane: opzione sconosciuta: «-x»\n" + HelpHint},
        Case{"optionWithValue",
             {"--help=si"},
             Action::Error,
             2,
             "",
             "trelvane: opzione sconosciuta: «--help=si»\n" + HelpHint},
        Case{"lonelyDash",
             {"-"},
             Action::Error,
             2,
             "",
             "trelvane: opzione sconosciuta: «-»\n" + HelpHint},
        Case{"unknownOptionBeforeHelp",
             {"--foo", "--help"},
             Action::Error,
             2,
             "",
             "trelvane: opzione sconosciuta: «--foo»\n" + HelpHint},
        Case{"twoAddresses",
             {"a.example.org", "b.example.org"},
             Action::Error,
             2,
             "",
             "trelvane: un indirizzo alla volta: «a.example.org» e «b.example.org»\n" + HelpHint},
        Case{"relativeFolder",
             {"cartella"},
             Action::Error,
             2,
             "",
             "trelvane: «cartella» è una cartella, non un file\n" + HelpHint},
        Case{"explicitRelativeFolder",
             {"./cartella/"},
             Action::Error,
             2,
             "",
             "trelvane: «./cartella/» è una cartella, non un file\n" + HelpHint},
        Case{"currentFolder",
             {"."},
             Action::Error,
             2,
             "",
             "trelvane: «.» è una cartella, non un file\n" + HelpHint},
        Case{"folderAfterDashDash",
             {"--", "cartella"},
             Action::Error,
             2,
             "",
             "trelvane: «cartella» è una cartella, non un file\n" + HelpHint},
        Case{"dashDashThenDashAddress",
             {"--", "-strana.html"},
             Action::Run,
             0,
             "@/-strana.html",
             ""},
        Case{"dashDashThenOptionName", {"--", "--help"}, Action::Run, 0, "--help", ""},
        Case{"addressThenDashDash",
             {"it.wikipedia.org", "--"},
             Action::Run,
             0,
             "it.wikipedia.org",
             ""},
        Case{"dashDashThenTwoAddresses",
             {"--", "-a", "-b"},
             Action::Error,
             2,
             "",
             "trelvane: un indirizzo alla volta: «-a» e «-b»\n" + HelpHint}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(CommandLine, absoluteFolderIsNoFile)
{
    TempDir dir;
    dir.write("dentro/pagina.html", "<title>Pagina</title>");
    const std::string folder = dir.path() + "/dentro";
    // The current directory is "/", away from the folder, so the refusal comes from the absolute
    // path alone.
    const CommandLine result = CommandLine::parse(std::vector<std::string>{folder}, "/");
    EXPECT_EQ(result.action, Action::Error);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.address, "");
    EXPECT_EQ(result.message,
              "trelvane: «" + folder + "» è una cartella, non un file\n" + HelpHint);
    // A file in it still opens, and an address that names the folder is the engine's.
    EXPECT_EQ(CommandLine::parse(std::vector<std::string>{folder + "/pagina.html"}, "/").address,
              folder + "/pagina.html");
    EXPECT_EQ(CommandLine::parse(std::vector<std::string>{"file://" + folder}, "/").action,
              Action::Run);
}

TEST(CommandLine, argvSkipsTheProgramName)
{
    // The count of 2 leaves out the closing null. Were the program's own path read as an argument
    // too, there would be two addresses and the action would be Error.
    const char *const argv[] = {"/usr/bin/trelvane", "it.wikipedia.org", nullptr};
    const CommandLine result = CommandLine::parse(2, argv);
    EXPECT_EQ(result.action, Action::Run);
    EXPECT_EQ(result.address, "it.wikipedia.org");
}

// The built program, started with no display at all.
struct ProgramRun {
    // Stays -1 when the program could not be started or was ended by a signal; a normal exit gives
    // 0 to 255, so the two cannot be confused.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built program to its end and gathers its exit status and both outputs. Display
// variables are taken out of its environment first; a null display leaves DISPLAY unset, while ""
// sets it to an empty value, which is a different case for the program.
ProgramRun runTrelvane(const std::vector<std::string> &arguments, const char *display = nullptr)
{
    // GLib asks for non-const strings, hence the casts. The pointers lead into the caller's
    // strings, which outlive the call because it waits for the program to end.
    std::vector<char *> argv{const_cast<char *>(TRELVANE_EXECUTABLE)};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    // This is a copy, so the test's own environment stays as it is. The set and unset functions
    // take over the list and may move it, so their result has to be assigned back.
    char **environment = g_get_environ();
    environment = g_environ_unsetenv(environment, "DISPLAY");
    environment = g_environ_unsetenv(environment, "WAYLAND_DISPLAY");
    if (display)
        environment = g_environ_setenv(environment, "DISPLAY", display, TRUE);
    gchar *out = nullptr;
    gchar *err = nullptr;
    int wait = 0;
    GError *error = nullptr;
    ProgramRun run;
    // False means that the program could not be started; one that runs and exits with 2 still
    // gives true. G_SPAWN_DEFAULT does not search PATH, so the executable's macro has to hold a
    // path.
    if (g_spawn_sync(nullptr, argv.data(), environment, G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                     &err, &wait, &error)) {
        // What comes back is a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it into 2 again.
        run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
        run.out = out ? out : "";
        run.err = err ? err : "";
    } else {
        // Marks the test as failed but does not leave the function, so the memory below is still
        // released and the caller gets a status of -1.
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    // The texts were copied into run above, so the buffers can go; g_free accepts the null they
    // hold after a failed start.
    g_free(out);
    g_free(err);
    g_strfreev(environment);
    return run;
}

TEST(TrelvaneProgram, helpNeedsNoDisplay)
{
    const ProgramRun run = runTrelvane({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with(HelpStart)) << run.out;
    // Compared with an empty text, so even a warning from a library on the error output fails the
    // test.
    EXPECT_EQ(run.err, "");
}

TEST(TrelvaneProgram, versionNeedsNoDisplay)
{
    const ProgramRun run = runTrelvane({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Trelvane 1.0.3\n");
    EXPECT_EQ(run.err, "");
}

TEST(TrelvaneProgram, unknownOptionIsAUsageError)
{
    const ProgramRun run = runTrelvane({"--foo"});
    // Status 2 is for wrong arguments and 1 for a start that fails; the tests below rely on the
    // difference.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "trelvane: opzione sconosciuta: «--foo»\nPer ulteriori informazioni usare "
                       "«trelvane --help».\n");
}

TEST(TrelvaneProgram, twoAddressesAreAUsageError)
{
    const ProgramRun run = runTrelvane({"a.example.org", "b.example.org"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "trelvane: un indirizzo alla volta: «a.example.org» e «b.example.org»\n"
                       "Per ulteriori informazioni usare «trelvane --help».\n");
}

// A start that fails says why in Italian and ends with a status that is not 0.
TEST(TrelvaneProgram, displayThatCannotBeOpenedIsAFailedStart)
{
    // No X server listens there: display numbers stop far below.
    const ProgramRun shut = runTrelvane({}, ":64999");
    EXPECT_EQ(shut.status, 1);
    EXPECT_EQ(shut.out, "");
    EXPECT_EQ(shut.err, "trelvane: impossibile aprire il display «:64999»\n");

    // The address is valid, so the arguments pass and the start itself is what fails, with DISPLAY
    // unset.
    const ProgramRun none = runTrelvane({"example.org"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "trelvane: nessun display: la variabile DISPLAY non è impostata\n");

    // DISPLAY is set but empty here, and the program must answer as if it were not set, not name
    // an empty display.
    const ProgramRun empty = runTrelvane({}, "");
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "trelvane: nessun display: la variabile DISPLAY non è impostata\n");
}

TEST(TrelvaneProgram, folderIsAUsageError)
{
    TempDir dir;
    dir.write("dentro/pagina.html", "<title>Pagina</title>");
    const ProgramRun run = runTrelvane({dir.path() + "/dentro"});
    // With no display either, a status of 2 and not 1 shows that the folder is refused before a
    // display is looked for.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "trelvane: «" + dir.path() + "/dentro» è una cartella, non un file\n" + HelpHint);
}

} // namespace

// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <filesystem>
#include <system_error>

namespace trelvane {

namespace {

// Turns the program's arguments into one CommandLine value and neither prints nor exits: the
// action, message and exit code tell the caller what to do. The argc form of parse copies argv
// into strings for the vector form, which acts on options as it meets them and only remembers the
// address. After the loop namesAFolder may refuse that address, and startAddress then settles its
// final form. The folder test has to come first, as startAddress lets a folder's name through.
constexpr int UsageError = 2;
const std::string HelpHint = "Per ulteriori informazioni usare «trelvane --help».\n";

CommandLine failure(const std::string &problem)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.message = "trelvane: " + problem + "\n" + HelpHint;
    result.exitCode = UsageError;
    return result;
}

// A file named relative to the current directory opens as that file, wherever the browser
// resolves it from; every other argument is what a user would type into the address box.
std::string startAddress(const std::string &argument, const std::string &currentDirectory)
{
    namespace fs = std::filesystem;
    if (argument.empty() || argument.front() == '/' || argument == "~" ||
        argument.starts_with("~/"))
        return argument;
    // With an error code, a current directory that can't be read doesn't throw: the argument then
    // goes on as typed.
    std::error_code error;
    const fs::path base =
        currentDirectory.empty() ? fs::current_path(error) : fs::path(currentDirectory);
    if (error)
        return argument;
    // Works on the text alone, without resolving symbolic links: "../a.html" in /home/u gives
    // /home/a.html.
    const fs::path candidate = (base / argument).lexically_normal();
    // A leading "./" or "../" marks a path even if no such file exists, so a mistyped name stays a
    // path and isn't taken for words to search.
    if (argument.starts_with("./") || argument.starts_with("../"))
        return candidate.string();
    // A bare name must exist as a file to count as one: "it.wikipedia.org" stays an address unless
    // the directory holds a file of that name.
    if (argument.find("://") == std::string::npos && fs::is_regular_file(candidate, error))
        return candidate.string();
    return argument;
}

// A folder opens neither as a page nor as a file: the argument is refused rather than read as
// an address (a relative name that is no file would become a host or words to search).
bool namesAFolder(const std::string &argument, const std::string &currentDirectory)
{
    namespace fs = std::filesystem;
    if (argument.empty() || argument.front() == '~' || argument.find("://") != std::string::npos)
        return false;
    std::error_code error;
    fs::path path(argument);
    if (path.is_relative()) {
        const fs::path base =
            currentDirectory.empty() ? fs::current_path(error) : fs::path(currentDirectory);
        if (error)
            return false;
        path = base / path;
    }
    // False for a missing path or a failed lookup too, so only a folder that is really there is
    // refused.
    return fs::is_directory(path, error);
}

} // namespace

std::string CommandLine::version()
{
    return "Trelvane " + std::to_string(TRELVANE_VERSION_MAJOR) + "." +
           std::to_string(TRELVANE_VERSION_MINOR) + "." + std::to_string(TRELVANE_VERSION_PATCH) +
           "\n";
}

std::string CommandLine::usage()
{
    return "Uso: trelvane [OPZIONE]... [INDIRIZZO]\n"
           "Apre Trelvane, un piccolo browser web, e vi carica INDIRIZZO: un indirizzo web\n"
           "(it.wikipedia.org, https://www.example.org/), un file (pagina.html,\n"
           "/home/utente/pagina.html, file:///home/utente/pagina.html) o alcune parole\n"
           "da cercare.\n"
           "\n"
           "  -h, --help     mostra questo aiuto ed esce\n"
           "      --version  mostra la versione ed esce\n"
           "      --         ciò che segue è l'indirizzo, anche se comincia con «-»\n"
           "\n"
           "Stato di uscita: 0 se tutto va bene, 1 se l'avvio non riesce, 2 se gli argomenti\n"
           "non sono validi.\n";
}

CommandLine CommandLine::parse(int argc, const char *const argv[],
                               const std::string &currentDirectory)
{
    std::vector<std::string> arguments;
    // A null entry becomes an empty argument, since a string can't be built from null.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    return parse(arguments, currentDirectory);
}

CommandLine CommandLine::parse(const std::vector<std::string> &arguments,
                               const std::string &currentDirectory)
{
    CommandLine result;
    bool optionsEnded = false;
    bool haveAddress = false;
    std::string given;
    for (const std::string &argument : arguments) {
        // Only the first "--" is consumed: "-- --" gives the address "--".
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && !argument.empty() && argument.front() == '-') {
            // The first decisive argument wins: "a.html --help" shows the help, but "--other
            // --help" fails at "--other".
            if (argument == "--help" || argument == "-h") {
                result.action = Action::Help;
                result.message = usage();
                return result;
            }
            if (argument == "--version") {
                result.action = Action::Version;
                result.message = version();
                return result;
            }
            return failure("opzione sconosciuta: «" + argument + "»");
        }
        // A flag of its own, as an empty argument counts as an address too and would leave the
        // text looking unset.
        if (haveAddress)
            return failure("un indirizzo alla volta: «" + given + "» e «" + argument + "»");
        haveAddress = true;
        given = argument;
    }
    if (haveAddress && namesAFolder(given, currentDirectory))
        return failure("«" + given + "» è una cartella, non un file");
    if (haveAddress)
        result.address = startAddress(given, currentDirectory);
    return result;
}

} // namespace trelvane

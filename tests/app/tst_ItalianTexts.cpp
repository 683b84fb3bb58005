// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every Italian text that Trelvane writes itself, in one voice: the impersonal and infinitive
// forms of GNOME's Italian ("Controllare la connessione"), no "tu" and no "voi", «» around
// every quotation, "errore imprevisto" only for what was not foreseen. Button labels are
// imperatives, as GNOME's are ("Riprova", "Apri").
#include "app/CommandLine.h"
#include "browser/ConnectionIcon.h"
#include "failure/Failure.h"
#include "failure/FailureModes.h"
#include "failure/MessageBoxReporter.h"
#include "web/AuthenticationDialog.h"
#include "web/ErrorPages.h"
#include "web/PermissionKind.h"

#include "PageDialogs.h"
#include "RecordingMessageBox.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

// The build passes in the root of the source tree. The tests below read the tips, the data files
// and the sources from it at run time, so the tree must still be there when they run.
const std::string Source = TRELVANE_SOURCE_DIR;

// Words and forms that speak to the reader as "tu" or "voi", whole words, any case.
const char *const SecondPerson[] = {
    "tu",     "tua",    "tuo",      "tuoi",        "tue",          "ti",        "te",
    "voi",    "vostro", "vostra",   "vostri",      "vostre",       "premete",   "scrivete",
    "potete", "volete", "togliete", "sceglietene", "state usando", "controlla", "invii",
    "ricevi", "sai",    "visiti",   "mostrarti",   "riprova tra",  "e riprova", "premi",
    "scrivi", "scegli", "clicca",
};

// Works byte by byte, which is enough since the listed words are plain ASCII; an accented capital
// in UTF-8 stays as it is. The lambda takes an unsigned char because std::tolower is undefined for
// negative values, which such bytes can have as char.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Bytes from 0x80 up are parts of UTF-8 characters outside ASCII. Counting them as word bytes
// keeps an accented letter from looking like the end of a word.
bool isWordByte(unsigned char c)
{
    return std::isalnum(c) || c >= 0x80;
}

// Looks for the word with no word byte on either side. The word may hold a space, which is how "e
// riprova" can be listed while the button label "Riprova" alone passes.
bool hasWord(const std::string &text, const std::string &word)
{
    // A hit inside a longer word does not end the search: in "situato, tu" the first "tu" is
    // refused for the "i" before it, and the search goes on from the next byte to find the second.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !isWordByte(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + word.size();
        const bool endsWord =
            end == text.size() || !isWordByte(static_cast<unsigned char>(text[end]));
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// What in the text breaks the voice; empty when nothing does.
// A literal may hold one half of a pair, the rest of the text being joined to it.
std::string voiceProblems(const std::string &text, bool mayBeUnexpected = false, bool whole = true)
{
    // Problems are collected rather than stopping at the first, so one failed comparison with the
    // empty text names the lot.
    std::string problems;
    const std::string lower = lowered(text);
    for (const char *word : SecondPerson) {
        if (hasWord(lower, word))
            problems += " speaks to the reader: \"" + std::string(word) + "\";";
    }
    // The plain apostrophe is not in the list because Italian needs it, as in "l'indirizzo". The
    // curly one is, so an apostrophe written as U+2019 is reported too.
    for (const char *quote :
         {"\"", "\u201C", "\u201D", "\u201E", "\u2018", "\u2019", "\u2039", "\u203A"}) {
        if (text.find(quote) != std::string::npos)
            problems += " quotes with " + std::string(quote) + " instead of «»;";
    }
    // Counts the quotations still open. A closing mark with none open takes the count to -1 and
    // ends the loop, so in "»x«" the later opening mark cannot bring it back to 0 and hide the
    // wrong order.
    int open = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Each guillemet is two bytes in UTF-8, hence the length of 2. At the last byte compare
        // sees a shorter piece, which is simply unequal.
        if (text.compare(at, 2, "«") == 0)
            ++open;
        if (text.compare(at, 2, "»") == 0 && --open < 0)
            break;
    }
    if (whole && open != 0)
        problems += " «» do not pair;";
    // The stem without its ending catches "imprevisto", "imprevista" and the plurals.
    if (!mayBeUnexpected && lower.find("imprevist") != std::string::npos)
        problems += " calls unexpected what is foreseen;";
    return problems;
}

// The search resumes after the inserted text, so a replacement that contains the sought text is
// not replaced again. The sought text must not be empty: it would match at each position and the
// loop would not end.
std::string replacedAll(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Whole tags ("<...>" with no "<" inside) replaced by the text given.
std::string withoutTags(const std::string &text, const std::string &instead = "")
{
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        // The next bracket of either kind decides. In "a < b <i>c</i>" the first "<" is followed
        // by another "<", so it stays as text, while the two tags go, leaving "a < b c". For other
        // characters the 0 is a filler that the test below does not reach.
        const std::size_t close = text[at] == '<' ? text.find_first_of("<>", at + 1) : 0;
        if (text[at] == '<' && close != std::string::npos && text[close] == '>') {
            result += instead;
            at = close + 1;
        } else {
            result += text[at++];
        }
    }
    return result;
}

// The contents of the elements whose start tag begins with one of the openings, in the order
// of the document.
std::vector<std::string> elementsOf(const std::string &document,
                                    const std::vector<std::string> &names)
{
    std::vector<std::string> contents;
    for (std::size_t at = document.find('<'); at != std::string::npos;
         at = document.find('<', at + 1)) {
        for (const std::string &name : names) {
            const std::size_t after = at + 1 + name.size();
            // The character after the name must end it, or "p" would also match "<pre>" and "li"
            // would match "<link>".
            if (document.compare(at + 1, name.size(), name) != 0 || after >= document.size() ||
                (document[after] != '>' && document[after] != ' '))
                continue;
            const std::size_t start = document.find('>', after);
            // If no ">" was found, start is npos and this search finds nothing as well, so both
            // can be checked together afterwards.
            const std::size_t end = document.find("</" + name + ">", start);
            if (start == std::string::npos || end == std::string::npos)
                continue;
            contents.push_back(document.substr(start + 1, end - start - 1));
            // The outer search goes on behind the element's end, so an element nested in one
            // already taken is not listed a second time. Its text is still part of the outer
            // content.
            at = end;
            break;
        }
    }
    return contents;
}

// The visible texts of a page of ours: each heading, paragraph and list item, tags dropped and
// entities read.
std::vector<std::string> textsOfPage(const std::string &html)
{
    std::vector<std::string> texts;
    for (std::string text : elementsOf(html, {"h1", "p", "li"})) {
        // Tags must go before the entities are read: "&lt;b&gt;" is visible text, and once turned
        // into "<b>" it would be dropped as a tag.
        text = withoutTags(text);
        // "&amp;" has to be last. "&amp;lt;" stands for the visible text "&lt;"; with the
        // ampersand read first, the next step would turn it into "<".
        for (const auto &[entity, character] : {std::pair{"&lt;", "<"},
                                                {"&gt;", ">"},
                                                {"&quot;", "\""},
                                                {"&#39;", "'"},
                                                {"&amp;", "&"}})
            text = replacedAll(text, entity, character);
        texts.push_back(text);
    }
    return texts;
}

// Gives the same lines for LF and CRLF files. A file that cannot be opened gives no lines, which
// the callers' checks on the number of texts turn into a failure.
std::vector<std::string> linesOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A file that cannot be opened gives an empty text, so callers check how much they found in it.
std::string contentOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Uses the strict form of the rules: "imprevisto" is not allowed and the guillemets must pair
// within each text. For texts read line by line, a quotation may therefore not run over a line's
// end.
void expectVoice(const std::vector<std::string> &texts, const std::string &where)
{
    for (const std::string &text : texts)
        EXPECT_EQ(voiceProblems(text), "") << where << ": " << text;
}

// What one place shows and what it should show, compared element by element and in order; where
// names the place in a failure.
struct Row {
    std::string where;
    std::vector<std::string> shown;
    std::vector<std::string> expected;
};

} // namespace

// Tests the checker itself, since a rule that matched nothing would let the tests below pass. Good
// sentences must give an empty result, and each broken one a non-empty one.
TEST(ItalianTexts, VoiceRulesTellTheVoices)
{
    EXPECT_EQ(voiceProblems("Controllare la connessione alla rete e riprovare."), "");
    EXPECT_EQ(voiceProblems("Non serve scrivere «http://»: basta il nome del sito."), "");
    // Caught twice: "Controlla" after lowering, and "e riprova" as a phrase.
    EXPECT_NE(voiceProblems("Controlla la connessione alla rete e riprova."), "");
    EXPECT_NE(voiceProblems("127.0.0.1 vuole conoscere la tua posizione"), "");
    EXPECT_NE(voiceProblems("Premete Alt+I e scrivete l'indirizzo."), "");
    EXPECT_NE(voiceProblems("Non serve scrivere \"http://\"."), "");
    EXPECT_NE(voiceProblems("Impossibile creare il file \u201Cx\u201D"), "");
    EXPECT_NE(voiceProblems("«aperta e mai chiusa"), "");
    EXPECT_NE(voiceProblems("Si è verificato un errore imprevisto."), "");
    EXPECT_EQ(voiceProblems("Si è verificato un errore imprevisto.", true), "");
}

// Every text of ours that a page, a question or the command line shows, as it stands.
TEST(ItalianTexts, EveryTextOfOursAsItStandsAndInOneVoice)
{
    using Problem = ErrorPages::LoadProblem;
    // The address has a port and a path, while the expected sentences name just the host, so the
    // rows also show which part of it the pages quote.
    const std::string uri = "http://127.0.0.1:8080/pagina";
    // Rows are gathered first and compared in the loop near the end. Among the load failures the
    // blocked port's page is the one without "Riprova". The certificate page is asked with 0x7F,
    // seven bits set, and its row expects seven reasons.
    std::vector<Row> rows = {
        {"refused",
         textsOfPage(ErrorPages::loadFailed(uri, Problem::Refused, "a:b")),
         {"Impossibile aprire la pagina", "Il server «127.0.0.1» ha rifiutato la connessione.",
          "Il sito potrebbe essere temporaneamente non disponibile.", uri, "Riprova"}},
        {"name not found",
         textsOfPage(ErrorPages::loadFailed(uri, Problem::NameNotFound, "a:b")),
         {"Impossibile aprire la pagina", "Non è stato trovato il server «127.0.0.1».",
          "Controllare che l'indirizzo sia scritto correttamente.", uri, "Riprova"}},
        {"timed out",
         textsOfPage(ErrorPages::loadFailed(uri, Problem::TimedOut, "a:b")),
         {"Impossibile aprire la pagina", "Il server non ha risposto in tempo.",
          "Il sito potrebbe essere sovraccarico: riprovare tra poco.", uri, "Riprova"}},
        {"no connection",
         textsOfPage(ErrorPages::loadFailed(uri, Problem::NoConnection, "a:b")),
         {"Impossibile aprire la pagina", "Nessuna connessione alla rete.",
          "Controllare la connessione alla rete e riprovare.", uri, "Riprova"}},
        {"blocked port",
         textsOfPage(ErrorPages::loadFailed(uri, Problem::BlockedPort, "a:b")),
         {"Impossibile aprire la pagina",
          "Per sicurezza gli indirizzi su questa porta non vengono aperti: è riservata ad altri "
          "servizi.",
          uri}},
        {"other",
         textsOfPage(ErrorPages::loadFailed(uri, Problem::Other, "a:b")),
         {"Impossibile aprire la pagina", "La pagina non può essere caricata.", uri, "Riprova"}},
        {"certificate",
         textsOfPage(ErrorPages::tlsFailed(uri, "127.0.0.1", 0x7F, "a:b")),
         {"Connessione non sicura", "Non è possibile verificare l'identità di «127.0.0.1»:",
          "il certificato è stato emesso da un'autorità sconosciuta",
          "il certificato non è valido per «127.0.0.1»", "il certificato non è ancora valido",
          "il certificato è scaduto", "il certificato è stato revocato",
          "il certificato usa un algoritmo non sicuro", "il certificato non è valido",
          "Qualcuno potrebbe cercare di intercettare la connessione per leggere o modificare ciò "
          "che viene inviato e ricevuto, per esempio password, messaggi o numeri di carte di "
          "credito. Se non se ne conosce il motivo, non proseguire.",
          uri, "Procedi comunque verso «127.0.0.1»"}},
        {"crashed",
         textsOfPage(ErrorPages::crashed(uri, false, "a:b")),
         {"La pagina si è bloccata",
          "Il processo che mostrava la pagina è terminato inaspettatamente.", uri, "Ricarica"}},
        {"crashed, out of memory",
         textsOfPage(ErrorPages::crashed(uri, true, "a:b")),
         {"La pagina si è bloccata",
          "Il processo che mostrava la pagina ha usato troppa memoria ed è stato chiuso.", uri,
          "Ricarica"}},
    };

    using Type = PermissionKind::Type;
    const std::string site = "127.0.0.1";
    Row permissions{"permission questions", {}, {}};
    // Each kind is paired with its question. WebsiteData brings two names of its own, and its
    // question shows those in place of the site passed below.
    const std::pair<PermissionKind, const char *> questions[] = {
        {PermissionKind(Type::Geolocation), "127.0.0.1 vuole conoscere la posizione"},
        {PermissionKind(Type::Notification), "127.0.0.1 vuole mostrare notifiche"},
        {PermissionKind(Type::Camera), "127.0.0.1 vuole usare la fotocamera"},
        {PermissionKind(Type::Microphone), "127.0.0.1 vuole usare il microfono"},
        {PermissionKind(Type::CameraAndMicrophone),
         "127.0.0.1 vuole usare la fotocamera e il microfono"},
        {PermissionKind(Type::Screen), "127.0.0.1 vuole condividere lo schermo"},
        {PermissionKind(Type::DeviceInfo),
         "127.0.0.1 vuole sapere quali fotocamere e microfoni sono collegati"},
        {PermissionKind(Type::PointerLock),
         "127.0.0.1 vuole bloccare e nascondere il puntatore del mouse"},
        {PermissionKind(Type::WebsiteData, "tracker.example", "news.example"),
         "tracker.example vuole usare i propri cookie e dati durante la visita di news.example"},
        {PermissionKind(Type::MediaKeySystem), "127.0.0.1 vuole riprodurre contenuti protetti"},
        {PermissionKind(Type::Clipboard), "127.0.0.1 vuole leggere gli appunti"},
        {PermissionKind(Type::MediaPlugins),
         "127.0.0.1 vuole installare componenti per riprodurre contenuti multimediali"},
        {PermissionKind(Type::Other), "127.0.0.1 chiede un'autorizzazione"},
    };
    // Both lists grow in the same step, so a question and its expected text keep the same index.
    for (const auto &[kind, expected] : questions) {
        permissions.shown.push_back(kind.question(site));
        permissions.expected.push_back(expected);
    }
    rows.push_back(permissions);

    AuthenticationDialog login;
    AuthenticationDialog::Question question;
    question.site = "127.0.0.1:8080";
    question.realm = "Archivio";
    // With retry, plainText and a realm all given, a single question brings up the optional lines
    // too: the wrong password, the unencrypted connection and the area.
    question.retry = true;
    question.plainText = true;
    login.ask(question);
    Row dialog{"login dialog", {login.get_title()}, {}};
    for (const std::string &text : test::shownTexts(login))
        dialog.shown.push_back(text);
    for (const std::string &text : test::shownButtons(login))
        dialog.shown.push_back(text);
    login.hide();
    std::sort(dialog.shown.begin() + 1, dialog.shown.end());
    dialog.expected = {"Autenticazione richiesta",
                       "127.0.0.1:8080 chiede un nome utente e una password.",
                       "Accedi",
                       "Annulla",
                       "Area: «Archivio»",
                       "La connessione non è cifrata: la password può essere letta lungo il "
                       "percorso.",
                       "Nome utente",
                       "Nome utente o password non corretti.",
                       "Password"};
    rows.push_back(dialog);

    // With "/" as the current directory the answers do not depend on where the tests run, and "/"
    // as an argument is sure to be a folder. The help is compared whole here.
    const auto message = [](const std::vector<std::string> &arguments) {
        return CommandLine::parse(arguments, "/").message;
    };
    rows.push_back(
        {"command line",
         {message({"--foo"}), message({"a", "b"}), message({"/"}), message({"--help"})},
         {"trelvane: opzione sconosciuta: «--foo»\n"
          "Per ulteriori informazioni usare «trelvane --help».\n",
          "trelvane: un indirizzo alla volta: «a» e «b»\n"
          "Per ulteriori informazioni usare «trelvane --help».\n",
          "trelvane: «/» è una cartella, non un file\n"
          "Per ulteriori informazioni usare «trelvane --help».\n",
          "Uso: trelvane [OPZIONE]... [INDIRIZZO]\n"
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
          "non sono validi.\n"}});

    Row connection{"connection icon's tooltips", {}, {}};
    // The states are listed in the order of the expected tooltips; the two lists are matched by
    // position.
    for (const ConnectionSecurity security :
         {ConnectionSecurity::Secure, ConnectionSecurity::NotEncrypted,
          ConnectionSecurity::CertificateAccepted, ConnectionSecurity::Unverified})
        connection.shown.push_back(ConnectionIcon::toolTip(security));
    connection.expected = {
        "Connessione sicura: il certificato del sito è attendibile.",
        "Connessione non sicura: non è cifrata, quindi ciò che viene inviato e ricevuto può "
        "essere letto o modificato lungo il percorso.",
        "Connessione non sicura: il certificato del sito non è attendibile ed è stato accettato "
        "con «Procedi comunque».",
        "Connessione non verificata: non è noto se il certificato del sito sia attendibile."};
    rows.push_back(connection);

    RecordingMessageBox box;
    MessageBoxReporter reporter(box);
    // The thrown Failure is caught inside atHandlerEdge and reaches the box through the reporter.
    // Its text must be shown alone, with nothing put before or after it.
    atHandlerEdge(reporter, [] { throw Failure("Nessun programma può aprire questo file."); });
    rows.push_back({"a failure of ours", box.shown, {"Nessun programma può aprire questo file."}});

    for (const Row &row : rows) {
        EXPECT_EQ(row.shown, row.expected) << row.where;
        // The voice is checked on the expected texts, so a wording that breaks it is reported even
        // when the program shows exactly that wording.
        for (const std::string &text : row.expected) {
            // Addresses and the site's own names are not ours to word.
            if (text == uri)
                continue;
            EXPECT_EQ(voiceProblems(text), "") << row.where << ": " << text;
        }
    }

    // The box still holds the earlier failure, and the count below is about the new one.
    box.shown.clear();
    // An exception that is not a Failure is what "imprevisto" is meant for: the fixed sentence
    // comes first, then an empty line and the exception's own text.
    atHandlerEdge(reporter, [] { throw std::logic_error("vector::at"); });
    // An assertion, because the next line reads the first element and must not run on an empty
    // list.
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0], "Si è verificato un errore imprevisto.\n\nvector::at");
    EXPECT_EQ(voiceProblems(box.shown[0], true), "");
}

TEST(ItalianTexts, ShippedTipsSpeakInTheSameVoice)
{
    const std::vector<std::string> tips = linesOf(Source + "/src/tips/SUGGERIM.TXT");
    // Without a minimum, a missing or empty file would pass with nothing checked.
    ASSERT_GE(tips.size(), 10u);
    expectVoice(tips, "SUGGERIM.TXT");
}

TEST(ItalianTexts, ManualPageDesktopEntryAndMetainfoSpeakInTheSameVoice)
{
    std::vector<std::string> manual;
    for (std::string line : linesOf(Source + "/data/trelvane.1")) {
        // Comment lines and the title line are not running text in the manual's own voice.
        if (line.starts_with(".\\\"") || line.starts_with(".TH"))
            continue;
        // roff's own quoting of a macro's arguments, its guillemets and escapes.
        if (line.starts_with("."))
            line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
        // The escapes become the characters a reader sees, so that the guillemets can be paired.
        // Those with no width, "\&" and "\:", are dropped, since left in place they would split a
        // word and hide it from the check.
        for (const auto &[escape, text] : {std::pair{"\\(Fo", "«"},
                                           {"\\(Fc", "»"},
                                           {"\\-", "-"},
                                           {"\\e", "\\"},
                                           {"\\&", ""},
                                           {"\\:", ""},
                                           {"\\ ", " "}})
            line = replacedAll(line, escape, text);
        manual.push_back(line);
    }
    ASSERT_GT(manual.size(), 20u);
    expectVoice(manual, "trelvane.1");

    std::vector<std::string> entry;
    for (const std::string &line : linesOf(Source + "/data/org.trelvane.Trelvane.desktop")) {
        // The "=" right after the key leaves out translated keys such as "Comment[it]=", so the
        // values without a language are the ones checked.
        if (line.starts_with("GenericName=") || line.starts_with("Comment=") ||
            line.starts_with("Keywords="))
            entry.push_back(line.substr(line.find('=') + 1));
    }
    // Exactly three, so a key that is missing or given twice is noticed.
    ASSERT_EQ(entry.size(), 3u);
    expectVoice(entry, "desktop entry");

    const std::string metainfo = contentOf(Source + "/data/org.trelvane.Trelvane.metainfo.xml");
    std::vector<std::string> italian;
    // The attribute is searched together with the ">" that closes the tag, so it has to be the
    // last one in the tag to be found.
    for (std::size_t at = metainfo.find(" xml:lang=\"it\">"); at != std::string::npos;
         at = metainfo.find(" xml:lang=\"it\">", at + 1)) {
        // Goes back to the start of the tag to learn the element's name: for <p xml:lang="it"> it
        // is "p", and "</p>" is then the end to look for.
        const std::size_t open = metainfo.rfind('<', at);
        const std::string name = metainfo.substr(open + 1, at - open - 1);
        const std::size_t start = at + std::string(" xml:lang=\"it\">").size();
        const std::size_t end = metainfo.find("</" + name + ">", start);
        // Inner tags become a space and not nothing, or the last word of one list item would be
        // joined to the first of the next and neither would be recognised.
        std::string text = withoutTags(metainfo.substr(start, end - start), " ");
        // Lets a phrase of two words, such as "riprova tra", match when a newline stands between
        // them.
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\n'; }, ' ');
        italian.push_back(text);
    }
    ASSERT_GE(italian.size(), 3u);
    expectVoice(italian, "metainfo");
}

namespace {

// The string literals of a C++ source, escapes as written; raw strings (markup and style
// sheets) and character literals are passed over.
std::vector<std::string> literalsOf(const std::string &code)
{
    // A small scanner: at is the position in the code, and each branch moves it forward, which is
    // what ends the loop. Adjacent literals come out one by one, not joined as the compiler would
    // join them.
    std::vector<std::string> literals;
    std::size_t at = 0;
    // Moves behind the given text, or to the end of the code when it is not found, so an unclosed
    // comment ends the scan.
    const auto skipTo = [&](const std::string &end) {
        const std::size_t found = code.find(end, at);
        at = found == std::string::npos ? code.size() : found + end.size();
    };
    while (at < code.size()) {
        const char c = code[at];
        // Comments are passed over before quotes are looked at, or an apostrophe in one would open
        // a literal. Include lines go the same way, as their quotes hold file names.
        if (code.compare(at, 2, "//") == 0 || code.compare(at, 8, "#include") == 0) {
            skipTo("\n");
        } else if (code.compare(at, 2, "/*") == 0) {
            skipTo("*/");
        } else if (code.compare(at, 2, "R\"") == 0 &&
                   (at == 0 || !std::isalnum(static_cast<unsigned char>(code[at - 1])))) {
            // The delimiter stands between the quote and the parenthesis: a string opened by
            // R"css( ends at )css", and quotes inside it do not count. The check before this keeps
            // a name that ends in R from being read as such a prefix.
            const std::size_t open = code.find('(', at);
            const std::string delimiter = code.substr(at + 2, open - at - 2);
            at = open;
            skipTo(")" + delimiter + "\"");
        } else if (c == '\'' && at > 0 && std::isxdigit(static_cast<unsigned char>(code[at - 1]))) {
            // In 1'000 the mark follows a digit. Taken as the start of a character literal, it
            // would swallow the code up to the next apostrophe. Hexadecimal digits count as well.
            ++at; // a digit separator
        } else if (c == '\'' || c == '"') {
            std::string literal;
            for (++at; at < code.size() && code[at] != c; ++at) {
                // A backslash takes the next character with it, so the quote in "a\"b" does not
                // end the literal. Both characters are kept as written.
                if (code[at] == '\\' && at + 1 < code.size())
                    literal += code[at++];
                literal += code[at];
            }
            ++at;
            // Character literals are read through just to find their end; otherwise the quote in
            // '"' would open a string.
            if (c == '"')
                literals.push_back(literal);
        } else {
            ++at;
        }
    }
    return literals;
}

} // namespace

// Whatever else our sources write: no literal speaks to the reader or quotes with anything but
// «»; markup, style sheets and the program's own data are no text to read.
TEST(ItalianTexts, NoLiteralOfOursBreaksTheVoice)
{
    int checked = 0;
    for (const auto &file : std::filesystem::recursive_directory_iterator(Source + "/src")) {
        const std::string path = file.path().string();
        if (!path.ends_with(".cpp") && !path.ends_with(".h"))
            continue;
        for (std::string literal : literalsOf(contentOf(path))) {
            // The escapes are still two characters here, a backslash and a letter. Left alone, the
            // "n" in "\ntu" would touch the "t", and the word would not be found.
            for (const char *escape : {"\\n", "\\r", "\\t"})
                literal = replacedAll(literal, escape, " ");
            literal = replacedAll(literal, "\\\"", "\"");
            // A curly quote may be written as an escape, which the rules would not recognise. Both
            // become the same character because either one breaks the rule.
            for (const char *escape : {"\\u201C", "\\u201D"})
                literal = replacedAll(literal, escape, "\u201C");
            // Whole tags go; what is still markup, a key file's line or a command line's quote
            // alone is syntax, not text.
            literal = withoutTags(literal);
            if (literal.find_first_of("<>=") != std::string::npos || literal == "\"")
                continue;
            // Counted after the skips, so the minimum below is about texts that really were
            // checked.
            ++checked;
            // The one literal that may hold the word is named in full; another one with it, or
            // this one reworded, fails.
            const bool unexpected = literal == "Si è verificato un errore imprevisto.";
            // The last argument is false since a quotation may open in one literal and close in
            // the next.
            EXPECT_EQ(voiceProblems(literal, unexpected, false), "")
                << file.path().lexically_relative(Source).string() << ": \"" << literal << '"';
        }
    }
    // Guards against a walk that finds no sources or a scanner that returns next to nothing; the
    // loop would then pass without having checked much.
    EXPECT_GT(checked, 100);
}

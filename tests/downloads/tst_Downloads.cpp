// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadsFixture.h"
#include "FindWidget.h"

#include "downloads/DownloadRow.h"
#include "downloads/DownloadWindow.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <sys/stat.h>

#include <optional>

using namespace trelvane;
using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

// Runs downloads end to end: a local server offers an attachment, the real engine fetches it, and
// the tests compare the Download object, the files on disk and the download window. A download
// starts by navigating or, for the hostile names, by asking the engine directly; nth() then picks
// it up by its starting order, counted from 0 within a test, and ends() waits until it leaves the
// Running state. Finished, failed and cancelled downloads keep their place in that order. The
// fixture's TearDown also fails a test if anything reached the reporter, so a failed or cancelled
// download must not be reported there.
class DownloadsTest : public DownloadsFixture {
protected:
    // A page that takes some seconds to arrive: 2 MB in pieces of 16 kB every 40 ms.
    static TestHttpServer::Page slowAttachment(const std::string &name)
    {
        TestHttpServer::Page page =
            attachment(std::string(2 * 1024 * 1024, 'x'), "attachment; filename=\"" + name + "\"");
        // 2097152 bytes in pieces of 16384 are 128 pieces, and at 40 ms each they take about 5.1
        // s. That is the time a test has to act while the download still runs.
        page.chunkSize = 16 * 1024;
        page.chunkInterval = 40ms;
        return page;
    }

    // Waits until the download is under way: bytes have arrived and its files are there.
    bool underWay(Download &download)
    {
        // The empty destination is ruled out before the path is built, or the file looked for
        // would be a bare ".wkdownload". Waiting for the partial file gives later checks their
        // meaning: a folder found empty afterwards has really been cleared.
        return waitUntil([&] {
            return download.received() > 0 && !download.destination().empty() &&
                   std::filesystem::exists(download.destination() + ".wkdownload");
        });
    }
};

} // namespace

TEST_F(DownloadsTest, AnExistingNameKeepsTheOldFileByteForByte)
{
    std::filesystem::create_directories(folder);
    // The length is given because the text holds a NUL. The NUL and the line ending would expose
    // any handling of the old file as text.
    const std::string mine("mio\0\r\n dati", 11);
    std::ofstream(folder + "/report.txt", std::ios::binary) << mine;
    server.addPage("/report", attachment("dal server", "attachment; filename=\"report.txt\""));

    browser().Navigate(server.typed("/report"));
    Download *download = nth(0);
    ASSERT_TRUE(download);
    ASSERT_TRUE(ends(*download, Download::State::Finished)) << download->failure();
    EXPECT_EQ(download->destination(), folder + "/report (1).txt");
    EXPECT_EQ(download->name(), "report (1).txt");
    // "dal server" is 10 bytes, and the server declares the size, so received and total agree.
    EXPECT_EQ(download->received(), 10u);
    EXPECT_EQ(download->total(), std::optional<std::uint64_t>(10));
    // files() sorts by byte, and a space comes before a dot, so the numbered name is first.
    EXPECT_EQ(files(), (std::vector<std::string>{"report (1).txt", "report.txt"}));
    EXPECT_EQ(readFile(folder + "/report.txt"), mine);
    EXPECT_EQ(readFile(folder + "/report (1).txt"), "dal server");
    // The navigation turned into a download and shows no page, so the browser must still come to
    // rest and not stay busy.
    ASSERT_TRUE(settles());
    EXPECT_FALSE(browser().Busy());
}

TEST_F(DownloadsTest, ASecondArchiveKeepsItsTwoExtensionsTogether)
{
    server.addPage("/rapporto", attachment("archivio", "attachment; filename=\"rapporto.tar.gz\""));
    // The second round starts only after the first file is complete and the browser has settled.
    // The finished file then holds the plain name, and the second download has to take number 1.
    for (std::size_t n = 0; n < 2; ++n) {
        browser().Navigate(server.typed("/rapporto"));
        Download *download = nth(n);
        ASSERT_TRUE(download);
        ASSERT_TRUE(ends(*download, Download::State::Finished)) << download->failure();
        ASSERT_TRUE(settles());
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"rapporto (1).tar.gz", "rapporto.tar.gz"}));
}

TEST_F(DownloadsTest, HostileNamesLandInsideTheDownloadFolder)
{
    // In the filename* forms the percent escapes are decoded before the name is cleaned: %2F
    // becomes a real separator, and %01, %7F and %C2%85 become three control characters, each
    // replaced by '_'. In the plain form "%25" stays as it is. The four backslashes in the source
    // are two in the header, which quote a single one.
    const struct {
        const char *disposition;
        const char *saved;
    } cases[] = {
        {"attachment; filename=\"../../.bashrc\"", "bashrc"},
        {"attachment; filename=\"/etc/passwd\"", "passwd"},
        {"attachment; filename=\"..\"", "download"},
        // The engine itself turns a backslash or a question mark into '_'.
        {"attachment; filename=\"a\\\\b.txt\"", "a_b.txt"},
        {"attachment; filename*=UTF-8''..%2F..%2F.profile", "profile"},
        {"attachment; filename*=UTF-8''ctl%01%7F%C2%85.txt", "ctl___.txt"},
        {"attachment; filename*=UTF-8''evil%E2%80%AEtxt.exe", "evil_txt.exe"},
        {"attachment; filename=\"50%25 #1?.txt\"", "50%25 #1_.txt"},
    };
    std::size_t n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.disposition);
        const std::string path = "/hostile" + std::to_string(n);
        server.addPage(path, attachment("contenuto " + std::to_string(n), c.disposition));
        // The engine hands over a reference of its own to the caller, which is dropped at once;
        // the download goes on without it and is followed through nth().
        WebKitDownload *started = webkit_web_view_download_uri(view(), server.url(path).c_str());
        g_object_unref(started);
        Download *download = nth(n);
        ASSERT_TRUE(download);
        ASSERT_TRUE(ends(*download, Download::State::Finished)) << download->failure();
        EXPECT_EQ(download->destination(), folder + "/" + c.saved);
        // The body carries the case's number, so the file is known to come from this case and not
        // from an earlier one.
        EXPECT_EQ(readFile(download->destination()), "contenuto " + std::to_string(n));
        // Removing the one expected file must leave the folder empty, which shows that no partial
        // or second file was written. It also frees the name for the cases that follow.
        std::filesystem::remove(download->destination());
        EXPECT_EQ(files(), std::vector<std::string>{});
        ++n;
    }
    // Nothing reached the home folder or the system's.
    EXPECT_FALSE(std::filesystem::exists(std::string(g_get_home_dir()) + "/.bashrc"));
    EXPECT_FALSE(std::filesystem::exists(std::string(g_get_home_dir()) + "/.profile"));
}

TEST_F(DownloadsTest, ACancelledDownloadLeavesNoFile)
{
    server.addPage("/slow", slowAttachment("lento.bin"));
    browser().Navigate(server.typed("/slow"));
    Download *download = nth(0);
    ASSERT_TRUE(download);
    // Cancelling any earlier could pass without a file ever having been there to remove.
    ASSERT_TRUE(underWay(*download));
    EXPECT_EQ(download->destination(), folder + "/lento.bin");
    EXPECT_EQ(download->total(), std::optional<std::uint64_t>(2 * 1024 * 1024));

    DownloadWindow *window = downloads().window();
    ASSERT_TRUE(window);
    auto &cancel = named<Gtk::Button>(*window, "btnAnnulla");
    EXPECT_TRUE(cancel.get_visible());
    // Emits the button's signal, so the cancel goes through the window as a user's click would.
    cancel.clicked();
    ASSERT_TRUE(ends(*download, Download::State::Cancelled));
    EXPECT_EQ(named<Gtk::Label>(*window, "lblState").get_text(), "Annullato");
    EXPECT_FALSE(cancel.get_visible());
    EXPECT_FALSE(named<Gtk::Button>(*window, "btnApri").get_visible());
    // The state can change before the files are gone, so this waits for the folder to empty
    // instead of looking once.
    EXPECT_TRUE(waitUntil([&] { return files().empty(); }, 5s))
        << files().size() << " files, the first " << files().front();
    // And it stays so: once the transfer has stopped, a later download has come and gone.
    EXPECT_TRUE(waitUntil([&] { return server.answersCutShort("/slow") == 1; }, 10s));
    server.addPage("/after", attachment("dopo", "attachment; filename=\"dopo.txt\""));
    browser().Navigate(server.typed("/after"));
    // Index 1, because the cancelled download stays in the list.
    Download *after = nth(1);
    ASSERT_TRUE(after);
    ASSERT_TRUE(ends(*after, Download::State::Finished)) << after->failure();
    EXPECT_EQ(files(), std::vector<std::string>{"dopo.txt"});
    // The folder is the whole program's.
    std::filesystem::remove(folder + "/dopo.txt");
}

TEST_F(DownloadsTest, AFailedDownloadLeavesNoFile)
{
    // The server goes away in the middle of the body.
    auto dying = std::make_unique<TestHttpServer>();
    dying->addPage("/slow", slowAttachment("interrotto.bin"));
    browser().Navigate(dying->typed("/slow"));
    Download *cut = nth(0);
    ASSERT_TRUE(cut);
    ASSERT_TRUE(underWay(*cut));
    // Destroying the server drops the connection. The answer had declared its 2 MB, so the engine
    // can tell that the body is incomplete and the download fails.
    dying.reset();
    ASSERT_TRUE(ends(*cut, Download::State::Failed))
        << int(cut->state()) << " " << cut->received() << " " << files().size();
    EXPECT_EQ(cut->failure(), "il download si \u00E8 interrotto");
    EXPECT_TRUE(waitUntil([&] { return files().empty(); }, 5s)) << files().front();

    // A file the server does not have is no download.
    TestHttpServer::Page missing = attachment("<h1>404</h1>", "attachment; filename=\"x.bin\"");
    // The answer still carries attachment headers and a body. The status alone must make the
    // download fail, so that the error page is not saved as x.bin.
    missing.status = 404;
    server.addPage("/missing", missing);
    browser().Navigate(server.typed("/missing"));
    Download *notFound = nth(1);
    ASSERT_TRUE(notFound);
    ASSERT_TRUE(ends(*notFound, Download::State::Failed));
    EXPECT_EQ(notFound->failure(), "il server ha risposto con l'errore 404");
    // The row puts "Non riuscito: " before the same text that failure() gives.
    EXPECT_EQ(DownloadRow::stateText(*notFound),
              "Non riuscito: il server ha risposto con l'errore 404");
    EXPECT_TRUE(waitUntil([&] { return files().empty(); }, 5s)) << files().front();
}

// A chunked answer declares no size: cut short before its last chunk it cannot be told from a
// whole one (the engine says it finished), but the row never claims a size that the server did
// not give.
TEST_F(DownloadsTest, WithoutADeclaredSizeTheRowSaysSoCompleteOrCut)
{
    const struct {
        const char *path;
        bool cut;
    } cases[] = {{"/intero", false}, {"/tagliato", true}};
    for (const auto &c : cases) {
        // The file is named after the path without its slash, which c.path + 1 skips: "/intero"
        // gives intero.bin.
        TestHttpServer::Page page =
            attachment(std::string(1000 * 1000, 'x'),
                       std::string("attachment; filename=\"") + (c.path + 1) + ".bin\"");
        page.chunked = true;
        page.closeBeforeLastChunk = c.cut;
        server.addPage(c.path, page);
    }
    for (std::size_t n = 0; n < 2; ++n) {
        browser().Navigate(server.typed(cases[n].path));
        Download *download = nth(n);
        ASSERT_TRUE(download);
        ASSERT_TRUE(ends(*download, Download::State::Finished)) << download->failure();
        // Both answers deliver all 1000000 bytes; the cut one lacks only the closing chunk. That
        // is why the two cases share every expectation here.
        EXPECT_EQ(download->received(), 1000u * 1000);
        EXPECT_EQ(download->total(), std::nullopt);
        EXPECT_EQ(DownloadRow::bytesText(*download),
                  "1,0 MB, dimensione non dichiarata dal server");
    }
    ASSERT_TRUE(downloads().window());
    // The window now has a row for each download, and both read the same, so the check holds
    // whichever row's label is found.
    EXPECT_EQ(named<Gtk::Label>(*downloads().window(), "lblBytes").get_text(),
              "1,0 MB, dimensione non dichiarata dal server");
}

TEST_F(DownloadsTest, GoingAwayCancelsWhatRunsAndLeavesNoFile)
{
    std::filesystem::create_directories(folder);
    // With the plain name taken by the user's file, the running download has to use another one,
    // and cleaning up must not touch this file.
    std::ofstream(folder + "/lento.bin") << "mio";
    server.addPage("/slow", slowAttachment("lento.bin"));
    browser().Navigate(server.typed("/slow"));
    Download *download = nth(0);
    ASSERT_TRUE(download);
    ASSERT_TRUE(underWay(*download));
    // The manager owns the Download objects, so the pointer above is dangling from here on and
    // must not be used again. The fixture's TearDown resets the manager once more, which does
    // nothing by then.
    resetDownloads();
    // The transfer stops: the engine closes the connection before the answer's end.
    EXPECT_TRUE(waitUntil([&] { return server.answersCutShort("/slow") == 1; }, 10s));
    // The reserved name and the partial file both have to go, leaving the user's file alone.
    EXPECT_TRUE(waitUntil([&] { return files() == std::vector<std::string>{"lento.bin"}; }, 5s))
        << files().size();
    EXPECT_EQ(readFile(folder + "/lento.bin"), "mio");
}

TEST_F(DownloadsTest, TheWindowShowsTheDownloadAndOpensItThroughTheOpener)
{
    // There is no window until a download needs one.
    EXPECT_EQ(downloads().window(), nullptr);
    server.addPage("/doc", attachment("%PDF-1.4 ...", "attachment; filename=\"documento.pdf\""));
    browser().Navigate(server.typed("/doc"));
    Download *download = nth(0);
    ASSERT_TRUE(download);
    ASSERT_TRUE(ends(*download, Download::State::Finished)) << download->failure();

    DownloadWindow *window = downloads().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->get_visible());
    EXPECT_EQ(window->get_title(), "Download");
    // With no parent window, it does not depend on the browser window, which may close first.
    EXPECT_EQ(window->get_transient_for(), nullptr);
    EXPECT_EQ(named<Gtk::Label>(*window, "lblName").get_text(), "documento.pdf");
    // The body "%PDF-1.4 ..." is 12 bytes long.
    EXPECT_EQ(named<Gtk::Label>(*window, "lblBytes").get_text(), "12 byte di 12 byte");
    EXPECT_EQ(named<Gtk::Label>(*window, "lblState").get_text(), "Completato");
    EXPECT_DOUBLE_EQ(named<Gtk::ProgressBar>(*window, "pbProgress").get_fraction(), 1.0);
    EXPECT_FALSE(named<Gtk::Button>(*window, "btnAnnulla").get_visible());
    auto &open = named<Gtk::Button>(*window, "btnApri");
    auto &openFolder = named<Gtk::Button>(*window, "btnApriCartella");
    ASSERT_TRUE(open.get_visible());
    ASSERT_TRUE(openFolder.get_visible());
    open.clicked();
    openFolder.clicked();
    // The recording opener only notes the calls, so no other program starts. Both calls receive
    // the path of the file itself, also the one that shows the folder.
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"file " + folder + "/documento.pdf",
                                                        "folder " + folder + "/documento.pdf"}));

    // Closing only hides it; the next download brings it back, with the new row on top.
    window->close();
    // GTK handles a close request from its main loop, so the window is still visible until the
    // pending events have run.
    drainEvents();
    EXPECT_FALSE(window->get_visible());
    server.addPage("/img", attachment("GIF89a", "attachment; filename=\"Tom &amp; Jerry.gif\""));
    browser().Navigate(server.typed("/img"));
    Download *second = nth(1);
    ASSERT_TRUE(second);
    ASSERT_TRUE(ends(*second, Download::State::Finished)) << second->failure();
    // The hidden window was kept and is reused, so a pointer to it stays good across downloads.
    EXPECT_EQ(downloads().window(), window);
    EXPECT_TRUE(window->get_visible());
    // Plain text: the markup shows as it stands.
    EXPECT_EQ(named<Gtk::Label>(*window, "lblName").get_text(), "Tom &amp; Jerry.gif");
}

TEST_F(DownloadsTest, TheWindowOutlivesThePageAndTheBrowser)
{
    server.addPage("/slow", slowAttachment("lento.bin"));
    server.addPage("/a.html", "<title>A</title>");
    browser().Navigate(server.typed("/slow"));
    Download *download = nth(0);
    ASSERT_TRUE(download);
    ASSERT_TRUE(underWay(*download));
    browser().Navigate(server.typed("/a.html"));
    ASSERT_TRUE(shows("A"));
    resetBrowser();
    // Still running after both the page and the browser are gone. Without this check, a download
    // that had finished earlier would pass the test and prove nothing.
    EXPECT_EQ(download->state(), Download::State::Running);
    ASSERT_TRUE(downloads().window());
    EXPECT_TRUE(downloads().window()->get_visible());
    ASSERT_TRUE(ends(*download, Download::State::Finished)) << download->failure();
    // The full 2097152 bytes, so what arrived after the browser went away was written too.
    EXPECT_EQ(std::filesystem::file_size(folder + "/lento.bin"), 2u * 1024 * 1024);
    EXPECT_EQ(files(), std::vector<std::string>{"lento.bin"});
}

TEST_F(DownloadsTest, ProgressReachesTheWindowAtMostTenTimesASecond)
{
    server.addPage("/slow", slowAttachment("lento.bin"));
    browser().Navigate(server.typed("/slow"));
    Download *download = nth(0);
    ASSERT_TRUE(download);
    int changes = 0;
    // Taken before the counter is connected, so the time measured covers every counted change and
    // the bound below cannot come out too low.
    const gint64 start = g_get_monotonic_time();
    download->signal_changed().connect([&] { ++changes; });
    ASSERT_TRUE(ends(*download, Download::State::Finished)) << download->failure();
    const gint64 elapsedMs = (g_get_monotonic_time() - start) / 1000;
    // 128 pieces of 16 kB, each one notified by the engine: one change a tenth of a second at
    // most, plus the state's own (destination chosen, made, finished) and a timer's slack.
    EXPECT_GT(changes, 3);
    // At about 5120 ms the bound is 51 + 5 = 56 changes, while passing on each of the 128 pieces
    // would exceed it. The division is in whole tenths of a second.
    EXPECT_LE(changes, elapsedMs / 100 + 5) << elapsedMs << " ms";
    const auto &window = *downloads().window();
    // Limiting the updates must not lose the last one: the label ends on the full size. 2097152
    // bytes read as 2,1 MB because the units step by 1000. The cast is there because the helper is
    // called on a window that is not const.
    EXPECT_EQ(named<Gtk::Label>(const_cast<DownloadWindow &>(window), "lblBytes").get_text(),
              "2,1 MB di 2,1 MB");
}

TEST_F(DownloadsTest, AMissingDownloadFolderIsMade)
{
    // The manager was already built in SetUp, so this passes only if the folder is looked up when
    // a download needs it and not remembered from the start.
    configureDownloadFolder("\"$HOME/nuova/cartella/Scaricati\"");
    const std::string nested = std::string(g_get_home_dir()) + "/nuova/cartella/Scaricati";
    // Not even the first level exists, so all three have to be made.
    ASSERT_FALSE(std::filesystem::exists(std::string(g_get_home_dir()) + "/nuova"));
    server.addPage("/f", attachment("dati", "attachment; filename=\"f.bin\""));
    browser().Navigate(server.typed("/f"));
    Download *download = nth(0);
    ASSERT_TRUE(download);
    ASSERT_TRUE(ends(*download, Download::State::Finished)) << download->failure();
    EXPECT_EQ(download->destination(), nested + "/f.bin");
    EXPECT_EQ(readFile(nested + "/f.bin"), "dati");
    for (const std::string made : {"/nuova", "/nuova/cartella", "/nuova/cartella/Scaricati"}) {
        struct stat info;
        ASSERT_EQ(stat((std::string(g_get_home_dir()) + made).c_str(), &info), 0) << made;
        // The mask drops the file type bits. Each level made on the way, not just the last, is
        // open to the user alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
}

TEST_F(DownloadsTest, WithoutADownloadFolderTheHomeFolderTakesIt)
{
    // An empty value writes the configuration without a download line, which replaces the
    // ~/Scaricati that SetUp had configured.
    configureDownloadFolder("");
    const std::string home = g_get_home_dir();
    std::ofstream(home + "/f.bin") << "mio";
    server.addPage("/f", attachment("dati", "attachment; filename=\"f.bin\""));
    browser().Navigate(server.typed("/f"));
    Download *download = nth(0);
    ASSERT_TRUE(download);
    ASSERT_TRUE(ends(*download, Download::State::Finished)) << download->failure();
    // The home folder follows the same rule as a download folder: the user's f.bin keeps its name
    // and the new file takes number 1.
    EXPECT_EQ(download->destination(), home + "/f (1).bin");
    EXPECT_EQ(readFile(home + "/f (1).bin"), "dati");
    EXPECT_EQ(readFile(home + "/f.bin"), "mio");
    // The folder configured before is neither used nor made.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

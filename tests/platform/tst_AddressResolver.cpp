/*
 * Checks what typed text turns into as an address. Qt Test fills the table in resolve_data()
 * first, then runs resolve() once for each row, which fetches the two columns by name and
 * compares. A bare host gets http, a path becomes a file address, other words become a search and
 * blank text gives an empty QUrl.
 */
#include "platform/AddressResolver.h"

#include <QDir>
#include <QTest>

using trelvane::AddressResolver;

class tst_AddressResolver : public QObject {
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
};

void tst_AddressResolver::resolve_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QUrl>("expected");
    // Expected searches are built by the resolver itself, so these rows check that a search was
    // chosen, not how its address looks.
    const auto search = [](const char *q) {
        return AddressResolver::searchFor(QString::fromUtf8(q));
    };
    QTest::newRow("host alone") << "it.wikipedia.org" << QUrl("http://it.wikipedia.org");
    QTest::newRow("host and path")
        << "127.0.0.1:8080/a.html" << QUrl("http://127.0.0.1:8080/a.html");
    QTest::newRow("localhost and port") << "localhost:8000" << QUrl("http://localhost:8000");
    QTest::newRow("full address") << "https://example.org/x?y=1"
                                  << QUrl("https://example.org/x?y=1");
    QTest::newRow("blanks around") << "  example.org  " << QUrl("http://example.org");
    QTest::newRow("local path") << "/tmp/x y.html" << QUrl::fromLocalFile("/tmp/x y.html");
    QTest::newRow("home path") << "~/a.html" << QUrl::fromLocalFile(QDir::homePath() + "/a.html");
    QTest::newRow("file address") << "file:///etc/hosts" << QUrl("file:///etc/hosts");
    QTest::newRow("one word") << "ciao" << search("ciao");
    QTest::newRow("words") << "come stai" << search("come stai");
    // A dot alone does not make a host: this is a search, while the dotted address with a port
    // above is not.
    QTest::newRow("number") << "3.5" << search("3.5");
    QTest::newRow("query characters") << "a&b=c #d" << search("a&b=c #d");
    QTest::newRow("empty") << "" << QUrl();
    QTest::newRow("blanks only") << "   " << QUrl();
}

void tst_AddressResolver::resolve()
{
    QFETCH(QString, typed);
    QFETCH(QUrl, expected);
    QCOMPARE(AddressResolver::resolve(typed), expected);
}

QTEST_GUILESS_MAIN(tst_AddressResolver)
#include "tst_AddressResolver.moc"

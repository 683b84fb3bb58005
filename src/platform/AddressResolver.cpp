/*
 * Sorts typed text into an address, a local file or a search by trying the narrowest reading
 * first: a listed scheme, then a path, then a host. Whatever passes none of these tests becomes a
 * query on the search page, so only blank text gives an empty URL.
 */
#include "AddressResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QString>

namespace trelvane {

const QUrl AddressResolver::SearchPage(QStringLiteral("https://duckduckgo.com/"));

namespace {

bool hasKnownScheme(const QString &text)
{
    // A fixed list, because "localhost:8080" would otherwise read as a scheme followed by a path.
    static const QRegularExpression scheme(
        QStringLiteral("^(https?|file|ftp|about|data|view-source|javascript):"),
        QRegularExpression::CaseInsensitiveOption);
    return scheme.match(text).hasMatch();
}

// Digits and dots that are no full dotted quad ("3.5") are a number, not a host.
bool isShortNumber(const QString &typed)
{
    static const QRegularExpression number(QStringLiteral("^[0-9.]+$"));
    const QString host = typed.section(QLatin1Char('/'), 0, 0).section(QLatin1Char(':'), 0, 0);
    return number.match(host).hasMatch() && host.count(QLatin1Char('.')) != 3;
}

bool looksLikeHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (!QHostAddress(host).isNull())
        return true;
    // A dotted name whose last label is not a number: "example.org", not "3.5".
    const int dot = host.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == host.size() - 1)
        return false;
    bool numeric = false;
    host.mid(dot + 1).toInt(&numeric);
    return !numeric;
}

} // namespace

QUrl AddressResolver::searchFor(const QString &query)
{
    QUrl url = SearchPage;
    // The query is encoded beforehand so that its own "&", "+" or "#" can't end or alter the
    // parameter: "a&b" is sent as "q=a%26b".
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(query)),
                 QUrl::StrictMode);
    return url;
}

QUrl AddressResolver::resolve(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};

    if (hasKnownScheme(trimmed)) {
        const QUrl url(trimmed, QUrl::TolerantMode);
        if (url.isValid())
            return url;
        return searchFor(trimmed);
    }

    if (trimmed.startsWith(QLatin1Char('/')) || trimmed.startsWith(QLatin1String("~/"))) {
        QString path = trimmed;
        if (path.startsWith(QLatin1Char('~')))
            path = QDir::homePath() + path.mid(1);
        return QUrl::fromLocalFile(QDir::cleanPath(path));
    }

    if (!trimmed.contains(QLatin1Char(' ')) && !isShortNumber(trimmed)) {
        const QUrl url = QUrl::fromUserInput(trimmed);
        // An explicit port is enough to accept a single-label name such as "myhost:8080"; without
        // one, "myhost" is searched for.
        if (url.isValid() && (url.port() != -1 || looksLikeHost(url.host())))
            return url;
    }
    return searchFor(trimmed);
}

} // namespace trelvane

#pragma once

#include <QUrl>

class QString;

namespace trelvane {

// Turns what a user typed into an address bar into the address to load: a host name alone
// loads over the web, a local path loads as a file, anything else is a search.
class AddressResolver {
public:
    static QUrl resolve(const QString &text);
    static QUrl searchFor(const QString &query);

    static const QUrl SearchPage;
};

} // namespace trelvane

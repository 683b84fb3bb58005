#pragma once

#include <glibmm/ustring.h>

#include <string>

namespace trelvane {

// Text from outside the program (files, the registry, pages) on its way into GTK, which takes
// only UTF-8 and refuses anything else.
class PlainText {
public:
    // The text itself when it is UTF-8; otherwise what can be shown of it, each invalid
    // sequence replaced by U+FFFD.
    static Glib::ustring validUtf8(const std::string &text);
};

} // namespace trelvane

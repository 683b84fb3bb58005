#include "PlainText.h"

#include <glib.h>

namespace trelvane {

Glib::ustring PlainText::validUtf8(const std::string &text)
{
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr))
        return text;
    gchar *valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    Glib::ustring result(valid);
    g_free(valid);
    return result;
}

} // namespace trelvane

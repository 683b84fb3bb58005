#pragma once

class QString;

namespace trelvane {

// A modal message box with an OK button alone and no icon, titled with the application's title.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const QString &text) = 0;
};

} // namespace trelvane

#pragma once

class QString;
class QWidget;

namespace trelvane {

// What Qt does not offer for top-level windows: no taskbar button, and a caption shown exactly
// as written, the empty one included.
class NativeWindow {
public:
    // Call before each show.
    static void setSkipTaskbar(QWidget *window);
    static void setCaption(QWidget *window, const QString &caption);
    // The caption the window manager shows, as the window system holds it.
    static QString shownCaption(QWidget *window);
};

} // namespace trelvane

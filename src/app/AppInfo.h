#pragma once

#include <QString>

namespace trelvane {

// The application's metadata, as the forms runtime offers it.
struct AppInfo {
    QString Title;
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    // The executable's file name without directory and extension.
    QString EXEName;
    // The directory that holds the executable.
    QString Path;

    // Reads the running application; needs a QCoreApplication.
    static AppInfo current();
};

} // namespace trelvane

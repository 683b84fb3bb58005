/*
 * Fills an AppInfo from build-time version macros and the running executable's path, whose base
 * name loses only the last extension: "a.b.exe" gives "a.b".
 */
#include "AppInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace trelvane {

AppInfo AppInfo::current()
{
    AppInfo info;
    info.Title = QStringLiteral("Trelvane");
    info.Major = TRELVANE_VERSION_MAJOR;
    info.Minor = TRELVANE_VERSION_MINOR;
    info.Revision = TRELVANE_VERSION_PATCH;
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    info.EXEName = executable.completeBaseName();
    info.Path = executable.absolutePath();
    return info;
}

} // namespace trelvane

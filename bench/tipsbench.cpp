// LoadTips on a tips file: prints the time it took and how much the peak memory grew.
#include "app/AppInfo.h"
#include "platform/ClockSeededRandom.h"
#include "platform/FailureReporter.h"
#include "platform/SettingsStore.h"
#include "tips/frmTip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

class NoSettings : public trelvane::SettingsStore {
public:
    QString GetSetting(const QString &, const QString &, const QString &, const QString &d) override
    {
        return d;
    }
    void SaveSetting(const QString &, const QString &, const QString &, const QString &) override {}
};

class StderrReporter : public trelvane::FailureReporter {
public:
    void reportDescription(const QString &description) noexcept override
    {
        std::fprintf(stderr, "%s\n", qPrintable(description));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    trelvane::AppInfo info = trelvane::AppInfo::current();
    NoSettings settings;
    trelvane::ClockSeededRandom random;
    StderrReporter reporter;
    trelvane::frmTip tip(info, settings, random, reporter);
    const long before = statusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const qint16 loaded = tip.LoadTips(QString::fromLocal8Bit(argv[1]));
    const qint64 ns = timer.nsecsElapsed();
    const long peak = statusKilobytes("VmHWM:");

    // The floor for any reader that ends with a list of strings: split the file at CR LF and copy
    // each line into a string of its own, with no decoding at all.
    QFile file(QString::fromLocal8Bit(argv[1]));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    timer.restart();
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = bytes.indexOf('\r', at);
        if (end < 0)
            end = bytes.size();
        lines.append(QString::fromLatin1(bytes.constData() + at, end - at));
        at = end + 2;
    }
    const qint64 floorNs = timer.nsecsElapsed();
    std::printf("loaded=%d seconds=%.6f peak_growth_kb=%ld floor_seconds=%.6f\n", loaded, ns / 1e9,
                peak - before, floorNs / 1e9);
    return loaded && lines.size() ? 0 : 1;
}

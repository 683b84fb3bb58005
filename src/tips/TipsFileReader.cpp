#include "TipsFileReader.h"

#include "platform/CodePage.h"
#include "platform/Failure.h"

#include <QFile>
#include <QStringDecoder>

#include <cstring>

namespace trelvane {

namespace {

constexpr qsizetype ChunkSize = 1 << 20;

// Splits a stream of bytes, handed over in chunks, into lines at CR and CR LF.
class LineSplitter {
public:
    template <typename OnLine> void feed(QByteArrayView chunk, OnLine &&onLine)
    {
        qsizetype start = 0;
        if (m_afterCarriageReturn && !chunk.isEmpty() && chunk.front() == '\n')
            start = 1;
        m_afterCarriageReturn = false;
        while (start < chunk.size()) {
            const char *from = chunk.data() + start;
            const auto *cr =
                static_cast<const char *>(std::memchr(from, '\r', chunk.size() - start));
            if (!cr) {
                m_partial.append(from, chunk.size() - start);
                return;
            }
            const QByteArrayView piece(from, cr - from);
            if (m_partial.isEmpty()) {
                onLine(piece);
            } else {
                m_partial.append(piece);
                onLine(QByteArrayView(m_partial));
                m_partial.resize(0);
            }
            start = cr - chunk.data() + 1;
            if (start == chunk.size())
                m_afterCarriageReturn = true;
            else if (chunk[start] == '\n')
                ++start;
        }
    }

    template <typename OnLine> void finish(OnLine &&onLine)
    {
        if (!m_partial.isEmpty())
            onLine(QByteArrayView(m_partial));
    }

private:
    QByteArray m_partial;
    bool m_afterCarriageReturn = false;
};

// A source of chunks: the whole file in memory, or a file read a chunk at a time.
class MemorySource {
public:
    explicit MemorySource(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }
    void rewind() { m_done = false; }
    QByteArrayView next()
    {
        if (m_done)
            return {};
        m_done = true;
        return m_bytes;
    }

private:
    QByteArrayView m_bytes;
    bool m_done = false;
};

class FileSource {
public:
    explicit FileSource(const QString &path)
        : m_file(path)
        , m_buffer(ChunkSize, Qt::Uninitialized)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw Failure(describe("Impossibile aprire il file dei suggerimenti"));
    }
    void rewind()
    {
        if (!m_file.seek(0))
            throw Failure(describe("Impossibile leggere il file dei suggerimenti"));
    }
    QByteArrayView next()
    {
        const qint64 read = m_file.read(m_buffer.data(), m_buffer.size());
        if (read < 0)
            throw Failure(describe("Impossibile leggere il file dei suggerimenti"));
        return QByteArrayView(m_buffer.constData(), read);
    }

private:
    std::string describe(const char *what) const
    {
        return std::string(what) + " " + m_file.fileName().toStdString() + ": " +
               m_file.errorString().toStdString() + ".";
    }

    QFile m_file;
    QByteArray m_buffer;
};

// Reads every line as UTF-8; gives up, and says so, at the first line that is not.
template <typename Source> bool readUtf8(Source &source, QStringList &tips)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    LineSplitter splitter;
    bool valid = true;
    bool first = true;
    const auto onLine = [&](QByteArrayView line) {
        if (!valid)
            return;
        if (first && line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
        first = false;
        QString text = utf8(line);
        if (utf8.hasError())
            valid = false;
        else
            tips.append(std::move(text));
    };
    for (QByteArrayView chunk = source.next(); valid && !chunk.isEmpty(); chunk = source.next())
        splitter.feed(chunk, onLine);
    if (valid)
        splitter.finish(onLine);
    return valid;
}

template <typename Source> void readWindows1252(Source &source, QStringList &tips)
{
    LineSplitter splitter;
    const auto onLine = [&](QByteArrayView line) { tips.append(CodePage::fromWindows1252(line)); };
    for (QByteArrayView chunk = source.next(); !chunk.isEmpty(); chunk = source.next())
        splitter.feed(chunk, onLine);
    splitter.finish(onLine);
}

template <typename Source> void read(Source &source, QStringList &tips)
{
    const qsizetype before = tips.size();
    try {
        if (readUtf8(source, tips))
            return;
        tips.resize(before);
        source.rewind();
        readWindows1252(source, tips);
    } catch (...) {
        // A file that fails half-way adds none of its lines.
        tips.resize(before);
        throw;
    }
}

} // namespace

void TipsFileReader::appendTips(const QString &path, QStringList &tips)
{
    FileSource source(path);
    read(source, tips);
}

QStringList TipsFileReader::tipsIn(QByteArrayView contents)
{
    QStringList tips;
    MemorySource source(contents);
    read(source, tips);
    return tips;
}

} // namespace trelvane

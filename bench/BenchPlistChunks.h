#pragma once

// A large show's property list as whole property lists of consecutive slides, cut between them: libplist's
// tree of a list of 10,000 slides would take 7.5 GB by itself, so the benchmarks that set our reading and
// writing against libplist's have it parse and write the same bytes a thousand slides at a time.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <algorithm>
#include <plist/plist.h>
#include <utility>
#include <vector>

namespace benchshows {

// Each chunk is the file's head (up to its first slide), a thousand of its slides and its tail (from the end
// of its last slide on).
class PlistChunks {
public:
    static constexpr int slidesAChunk = 1000;

    explicit PlistChunks(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        // Mapped: its pages are the file's, which the system may drop again, not the process's own.
        if (uchar *mapped = m_file.map(0, m_file.size()))
            m_bytes = QByteArrayView(reinterpret_cast<const char *>(mapped), m_file.size());
        findSlides();
    }

    bool isEmpty() const { return m_starts.empty(); }
    qsizetype size() const { return m_bytes.size(); }
    int count() const { return int((m_starts.size() + slidesAChunk - 1) / slidesAChunk); }

    QByteArray chunk(int index) const
    {
        const std::size_t first = std::size_t(index) * slidesAChunk;
        const std::size_t last = std::min(m_starts.size(), first + slidesAChunk) - 1;
        const QByteArrayView head = m_bytes.first(m_starts.front());
        const QByteArrayView slides = m_bytes.sliced(m_starts[first], m_ends[last] - m_starts[first]);
        const QByteArrayView tail = m_bytes.sliced(m_ends.back());
        QByteArray bytes;
        bytes.reserve(head.size() + slides.size() + tail.size());
        bytes.append(head).append(slides).append(tail);
        return bytes;
    }

private:
    // The elements of the array under the root dictionary's "slides": the file's text escapes every "<" it
    // holds, so its tags alone give the nesting.
    void findSlides()
    {
        int depth = 0;
        bool slidesNext = false;
        bool inSlides = false;
        qsizetype elementStart = -1;
        for (qsizetype at = m_bytes.indexOf('<'); at >= 0; at = m_bytes.indexOf('<', at + 1)) {
            const QByteArrayView tag = m_bytes.sliced(at, std::min<qsizetype>(m_bytes.size() - at, 20));
            if (tag.startsWith("<key>")) {
                if (depth == 1)
                    slidesNext = tag.startsWith("<key>slides</key>");
                continue;
            }
            if (tag.startsWith("</key>"))
                continue;
            const bool slidesValue = depth == 1 && std::exchange(slidesNext, false);
            const qsizetype end = at + tag.indexOf('>') + 1;
            if (tag.startsWith("<dict>") || tag.startsWith("<array>")) {
                if (slidesValue)
                    inSlides = true;
                else if (inSlides && depth == 2)
                    elementStart = at;
                ++depth;
            } else if (tag.startsWith("</dict>") || tag.startsWith("</array>")) {
                --depth;
                if (inSlides && depth == 2) {
                    m_starts.push_back(elementStart);
                    m_ends.push_back(end);
                } else if (inSlides && depth == 1) {
                    return;
                }
            } else if ((tag.startsWith("<dict/>") || tag.startsWith("<array/>")) && inSlides && depth == 2) {
                m_starts.push_back(at);
                m_ends.push_back(end);
            }
        }
    }

    QFile m_file;
    QByteArrayView m_bytes;
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_ends;
};

// libplist's parse of one chunk, its bytes taken from the file as a read would.
inline plist_t parseChunk(const PlistChunks &chunks, int index)
{
    const QByteArray bytes = chunks.chunk(index);
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    return root;
}

} // namespace benchshows

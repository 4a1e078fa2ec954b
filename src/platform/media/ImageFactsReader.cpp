#include "ImageFactsReader.h"

#include "MetadataImage.h"

#include "platform/foundation/LogCategories.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::media {

namespace {

// The stored size the reader's header gives; none when it cannot be read, tells no size or is over the
// pixel cap or the side bound.
std::optional<QSize> storedSize(QImageReader &reader)
{
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() ||
        int64_t(size.width()) * int64_t(size.height()) > ImageFactsReader::maxPixelCount ||
        size.width() > ImageFactsReader::maxSide || size.height() > ImageFactsReader::maxSide)
        return std::nullopt;
    return size;
}

// The bytes of a file for the image reader, noting when the decoder asks for more than there is. Not a
// QBuffer: the JPEG reader takes those whole and never asks again.
class EndWatchingDevice : public QIODevice {
public:
    explicit EndWatchingDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool wasAskedPastTheEnd() const { return m_askedPastTheEnd; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 available = std::max<qint64>(0, m_bytes.size() - pos());
        if (maxSize > 0 && available == 0)
            m_askedPastTheEnd = true;
        const qint64 count = std::min(maxSize, available);
        if (count > 0)
            std::memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_askedPastTheEnd = false;
};

// The JPEG reader's own messages, held back while this thread checks a file, on every other thread passed
// on: a damaged file's are the reason the check gives, a whole file's are shown after all.
class JpegMessageHold {
public:
    struct Message {
        QtMsgType type;
        QString text;
    };

    JpegMessageHold()
    {
        const std::lock_guard lock(s_installMutex);
        if (s_holders++ == 0)
            s_previous.store(qInstallMessageHandler(&handle));
        t_held = &m_held;
    }
    ~JpegMessageHold()
    {
        t_held = nullptr;
        const std::lock_guard lock(s_installMutex);
        if (--s_holders > 0)
            return;
        // A handler installed meanwhile over ours stays; ours goes on forwarding under it.
        const QtMessageHandler current = qInstallMessageHandler(s_previous.load());
        if (current != &handle)
            qInstallMessageHandler(current);
    }
    JpegMessageHold(const JpegMessageHold &) = delete;
    JpegMessageHold &operator=(const JpegMessageHold &) = delete;

    const std::vector<Message> &held() const { return m_held; }
    // Hands the held messages on as they came, and stops holding.
    void release()
    {
        t_held = nullptr;
        const QMessageLogContext context(nullptr, 0, nullptr, jpegCategory);
        for (const Message &message : m_held)
            qt_message_output(message.type, context, message.text);
        m_held.clear();
    }

private:
    static constexpr const char *jpegCategory = "qt.gui.imageio.jpeg";

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (t_held && context.category && std::strcmp(context.category, jpegCategory) == 0) {
            t_held->push_back({type, text});
            return;
        }
        if (const QtMessageHandler previous = s_previous.load())
            previous(type, context, text);
    }

    std::vector<Message> m_held;
    static inline thread_local std::vector<Message> *t_held = nullptr;
    static inline std::mutex s_installMutex;
    static inline int s_holders = 0;
    static inline std::atomic<QtMessageHandler> s_previous = nullptr;
};

std::optional<QImage> decoded(QImageReader &reader)
{
    if (!storedSize(reader))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

ImageFacts ImageFactsReader::facts(const QString &path)
{
    ImageFacts facts;
    facts.error = fileAccessError(path);
    if (facts.error)
        return facts;
    const QFileInfo info(path);

    QImageReader reader(info.absoluteFilePath());
    reader.setAutoTransform(false);
    const std::optional<QSize> size = storedSize(reader);
    if (!size) {
        facts.error = MediaError::unsupportedFormat;
        return facts;
    }
    facts.pixelSize = *size;
    facts.format = reader.format().toLower();
    facts.orientation = exifOrientation(info.absoluteFilePath());
    return facts;
}

int ImageFactsReader::exifOrientation(const QString &path)
{
    try {
        const Exiv2::Image::AutoPtr image = openMetadataImage(path);
        if (!image.get())
            return 0;
        const Exiv2::ExifData &exif = image->exifData();
        const auto entry = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (entry == exif.end() || entry->count() < 1)
            return 0;
        const long orientation = entry->toLong();
        return orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 0;
    } catch (const std::exception &) {
        // Damaged or foreign metadata counts as none; the pixels may still be fine.
        return 0;
    }
}

std::optional<QImage> ImageFactsReader::thumbnail(const QString &path, int maxPixels)
{
    if (fileAccessError(path) || maxPixels < 1)
        return std::nullopt;
    QImageReader reader(QFileInfo(path).absoluteFilePath());
    reader.setAutoTransform(true);
    const std::optional<QSize> stored = storedSize(reader);
    if (!stored)
        return std::nullopt;
    if (stored->width() > maxPixels || stored->height() > maxPixels)
        reader.setScaledSize(stored->scaled(maxPixels, maxPixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.width() > maxPixels || image.height() > maxPixels)
        image = image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QImage> ImageFactsReader::image(const QString &path)
{
    if (fileAccessError(path))
        return std::nullopt;
    QImageReader reader(QFileInfo(path).absoluteFilePath());
    return decoded(reader);
}

std::optional<QImage> ImageFactsReader::image(const QString &path, double scale)
{
    if (!(scale > 0 && scale < 1))
        return image(path);
    if (fileAccessError(path))
        return std::nullopt;
    QImageReader reader(QFileInfo(path).absoluteFilePath());
    const std::optional<QSize> stored = storedSize(reader);
    if (!stored)
        return std::nullopt;
    reader.setScaledSize(QSize(std::max(1, int(std::lround(stored->width() * scale))),
                               std::max(1, int(std::lround(stored->height() * scale)))));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

bool ImageFactsReader::holdsWholePicture(const QString &path)
{
    // Small enough to decode at once, large enough that the JPEG decoder still reads every block.
    constexpr int checkedSide = 256;
    if (fileAccessError(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    EndWatchingDevice device(bytes);
    QImageReader reader(&device);
    JpegMessageHold messages;
    const auto whole = [&] {
        const std::optional<QSize> stored = storedSize(reader);
        if (!stored)
            return false;
        if (stored->width() > checkedSide || stored->height() > checkedSide)
            reader.setScaledSize(stored->scaled(checkedSide, checkedSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        const QByteArray format = reader.format().toLower();
        if (reader.read().isNull())
            return false;
        // Other decoders may read on to the end by design. The JPEG one may ask once more after the picture's
        // end marker, which a file cut short lacks; one with more after that marker never runs out.
        const bool endsWithItsEndMarker = bytes.endsWith(QByteArrayLiteral("\xff\xd9"));
        return !(format == "jpeg" && device.wasAskedPastTheEnd() && !endsWithItsEndMarker);
    }();
    if (whole) {
        messages.release();
        return true;
    }
    // The user is told the file is damaged; what the decoder said of it goes to the log only.
    for (const JpegMessageHold::Message &message : messages.held())
        platform::logMedia().debug(QFileInfo(path).fileName() + QStringLiteral(" is damaged: ") + message.text);
    return false;
}

std::optional<QImage> ImageFactsReader::image(const QByteArray &data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return decoded(reader);
}

} // namespace platform::media

#include "SVDocumentWeight.h"

#include "SVDocumentError.h"

#include "platform/coding/PlistDictionary.h"

#include <QFile>
#include <mutex>

namespace {

struct HeldFigure {
    std::mutex lock;
    SVDocumentWeight::MemoryFigure figure;
};

HeldFigure &heldFigure()
{
    static HeldFigure held;
    return held;
}

// MemAvailable of /proc/meminfo, in bytes; negative without it.
qint64 systemAvailableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine();
        if (!line.startsWith("MemAvailable:"))
            continue;
        bool ok = false;
        const qint64 kibibytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kibibytes * 1024 : -1;
    }
    return -1;
}

// The bytes of the value's texts and data and a model object's least for every dictionary in it.
qint64 weightOf(const platform::PlistValue &value)
{
    using Type = platform::PlistValue::Type;
    switch (value.type()) {
    case Type::string:
        return value.stringIf()->size();
    case Type::data:
        return value.toData().size();
    case Type::array: {
        qint64 bytes = 0;
        for (const platform::PlistValue &element : *value.arrayIf())
            bytes += weightOf(element);
        return bytes;
    }
    case Type::dictionary: {
        qint64 bytes = SVDocumentWeight::bytesPerObject;
        for (const auto &entry : *value.dictionaryIf())
            bytes += weightOf(entry.second);
        return bytes;
    }
    default:
        return 0;
    }
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

} // namespace

qint64 SVDocumentWeight::availableMemory()
{
    HeldFigure &held = heldFigure();
    const std::lock_guard lock(held.lock);
    return held.figure ? held.figure() : systemAvailableMemory();
}

void SVDocumentWeight::setMemoryFigure(MemoryFigure figure)
{
    HeldFigure &held = heldFigure();
    const std::lock_guard lock(held.lock);
    held.figure = std::move(figure);
}

qint64 SVDocumentWeight::ofSlide(const platform::PlistValue &storedSlide)
{
    // The slide's own dictionary is in bytesPerSlide.
    return bytesPerSlide - bytesPerObject + weightOf(storedSlide);
}

void SVDocumentWeight::addSlide(const platform::PlistValue &storedSlide)
{
    m_bytes += ofSlide(storedSlide);
    ++m_slides;
    if (m_available >= 0 && m_bytes > m_available)
        throw SVDocumentException(SVDocumentError::tooLargeForMemory,
                                  QStringLiteral("its first %1 slides alone need at least %2 MB, and %3 MB are free")
                                      .arg(m_slides)
                                      .arg(megabytes(m_bytes), megabytes(m_available)));
}

/*
 * Turns animation bytes into an object that paints any of its frames into a QImage. A bundled name
 * is resolved to its bytes and handed on to the loader for raw data, which checks the JSON fields
 * first and then lets rlottie parse it. Failure at either stage gives one warning and a null
 * pointer, so an object that exists holds a parsed animation with at least one frame. The frame
 * drawing relies on that when it limits the index.
 */
#include "HVVectorAnimation.h"

#include "platform/foundation/LogCategories.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <rlottie.h>

namespace {

// Why the data is no usable animation, or empty.
QString problemWith(const QByteArray &json)
{
    // Checked before parsing, so that an oversized document costs no parse.
    if (json.size() > HVVectorAnimation::maximumDataSize)
        return QStringLiteral("it is too large");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("it is no JSON object");
    const QJsonObject root = document.object();
    // A field that is missing or no number reads as -1, which each of the range checks below
    // refuses.
    const double frameRate = root.value(QStringLiteral("fr")).toDouble(-1);
    const double inPoint = root.value(QStringLiteral("ip")).toDouble(-1);
    const double outPoint = root.value(QStringLiteral("op")).toDouble(-1);
    const double width = root.value(QStringLiteral("w")).toDouble(-1);
    const double height = root.value(QStringLiteral("h")).toDouble(-1);
    // The end must lie strictly after the start: 0 to 60 at 30 frames a second passes, 60 to 60
    // does not.
    if (!(frameRate > 0 && frameRate <= 240) || !(inPoint >= 0) || !(outPoint > inPoint) || outPoint > 1e6)
        return QStringLiteral("its frame range or rate is missing or out of range");
    const auto side = [](double value) { return value >= 1 && value <= HVVectorAnimation::maximumSide; };
    if (!side(width) || !side(height))
        return QStringLiteral("its size is missing or out of range");
    if (!root.value(QStringLiteral("layers")).isArray())
        return QStringLiteral("it has no layers");
    // Images come only from inside the document: a path would let the document read any file.
    for (const QJsonValue asset : root.value(QStringLiteral("assets")).toArray()) {
        // An asset without "p" passes, and a document without "assets" gives an empty array and
        // skips the loop. A "p" that is no string reads as empty text and is refused.
        const QJsonObject object = asset.toObject();
        if (object.contains(QStringLiteral("p")) &&
            !object.value(QStringLiteral("p")).toString().startsWith(QLatin1String("data:")))
            return QStringLiteral("it refers to an image outside itself");
    }
    return {};
}

} // namespace

HVVectorAnimation::HVVectorAnimation(std::unique_ptr<rlottie::Animation> animation) : m_animation(std::move(animation))
{
}

// Defined here because the header only declares rlottie::Animation, and unique_ptr needs the
// complete type to delete it.
HVVectorAnimation::~HVVectorAnimation() = default;

std::shared_ptr<HVVectorAnimation> HVVectorAnimation::fromData(const QByteArray &json, const QString &name)
{
    QString problem = problemWith(json);
    std::unique_ptr<rlottie::Animation> animation;
    if (problem.isEmpty()) {
        // Each load under a key of its own, and nothing kept in the renderer's cache: a document given twice
        // is read twice.
        static std::atomic<unsigned> loads{0};
        animation = rlottie::Animation::loadFromData(json.toStdString(), "HVVectorAnimation." + std::to_string(++loads),
                                                     "", false);
        // An animation of zero frames is refused, since frame() subtracts one from the unsigned
        // count, which would wrap to a huge index.
        if (!animation || animation->totalFrame() == 0)
            problem = QStringLiteral("the renderer cannot read it");
    }
    if (!problem.isEmpty()) {
        platform::logGeneral().warning(QStringLiteral("Vector animation \"%1\" is not shown: %2.").arg(name, problem));
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<HVVectorAnimation>(new HVVectorAnimation(std::move(animation)));
}

std::shared_ptr<HVVectorAnimation> HVVectorAnimation::named(const QString &name)
{
    QFile file(QStringLiteral(":/slidovia/bundle/") + name + QStringLiteral(".json"));
    // A name with a slash is refused before the open, so a name cannot lead into another
    // directory.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !file.open(QIODevice::ReadOnly)) {
        platform::logGeneral().warning(
            QStringLiteral("Vector animation \"%1\" is not shown: there is none.").arg(name));
        return nullptr;
    }
    // One byte beyond the limit is enough for fromData() to report an oversized file as too large,
    // rather than as JSON cut off in the middle.
    return fromData(file.read(maximumDataSize + 1), name);
}

std::size_t HVVectorAnimation::frameCount() const
{
    return m_animation->totalFrame();
}

double HVVectorAnimation::frameRate() const
{
    return m_animation->frameRate();
}

QSize HVVectorAnimation::size() const
{
    std::size_t width = 0;
    std::size_t height = 0;
    m_animation->size(width, height);
    return QSize(int(width), int(height));
}

QImage HVVectorAnimation::frame(std::size_t index, QSize size) const
{
    // A zero, negative or oversized side gives a null image, before any pixels are allocated.
    if (size.isEmpty() || size.width() > maximumSide || size.height() > maximumSide)
        return {};
    // The renderer draws premultiplied ARGB words, which is the image's own layout.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    // The surface borrows the image's pixels and owns none, so the image has to outlive the
    // rendering. The line length is passed in bytes, not in pixels.
    rlottie::Surface surface(reinterpret_cast<std::uint32_t *>(image.bits()), std::size_t(size.width()),
                             std::size_t(size.height()), std::size_t(image.bytesPerLine()));
    // With 60 frames, index 75 draws frame 59. The call returns once the frame is drawn, so the
    // image is complete when handed out.
    m_animation->renderSync(std::min(index, frameCount() - 1), surface);
    return image;
}

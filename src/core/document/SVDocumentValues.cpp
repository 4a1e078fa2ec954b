#include "SVDocumentValues.h"

#include "SVBuildInfo.h"
#include "model/SVModelObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/LogCategories.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <array>

namespace {

constexpr std::array keyNames{
    "settings",           "slides",           "optionalData", "applicationIdentifier", "fileFormatVersion",
    "applicationVersion", "frameworkVersion", "languageCode", "playbackVariant"};

} // namespace

QString toString(SVDocumentValues::Key key)
{
    return QString::fromLatin1(keyNames[static_cast<size_t>(key)]);
}

std::optional<SVDocumentValues::Key> SVDocumentValues::keyFromString(const QString &text)
{
    for (size_t index = 0; index < keyNames.size(); ++index) {
        if (text == QLatin1String(keyNames[index]))
            return static_cast<Key>(index);
    }
    return std::nullopt;
}

SVDocumentValues::SVDocumentValues() : applicationIdentifier(bundleIdentifier())
{
}

SVDocumentValues::SVDocumentValues(const platform::StructuredDecoder &decoder) : SVDocumentValues()
{
    try {
        const platform::KeyedDecodingContainer container = decoder.container();
        settings = container.decode(Key::settings, [](const platform::StructuredDecoder &settingsDecoder) {
            return SVModelObject::make<SVSettings>(settingsDecoder);
        });
        platform::UnkeyedDecodingContainer slides = container.nestedUnkeyedContainer(Key::slideObjects);
        slideObjects.reserve(size_t(slides.count()));
        while (!slides.isAtEnd()) {
            slideObjects.push_back(slides.decode([](const platform::StructuredDecoder &slideDecoder) {
                return SVModelObject::make<SVSlideObject>(slideDecoder);
            }));
        }
        if (container.contains(Key::optionalData))
            optionalData = container.nestedContainer(Key::optionalData).dictionary();
        if (auto value = container.decodeIfPresent<QString>(Key::applicationIdentifier))
            applicationIdentifier = *value;
        if (auto value = container.decodeIfPresent<qint64>(Key::applicationVersion))
            applicationVersion = *value;
        if (auto value = container.decodeIfPresent<qint64>(Key::frameworkVersion))
            frameworkVersion = *value;
        if (auto value = container.decodeIfPresent<qint64>(Key::fileFormatVersion))
            fileFormatVersion = *value;
        if (auto value = container.decodeIfPresent<QString>(Key::languageCode))
            languageCode = *value;
        playbackVariant = container.decodeIfPresent<QString>(Key::playbackVariant);
    } catch (const std::exception &error) {
        platform::logFileIO().error(QStringLiteral("init(from:) ERROR ") + QString::fromUtf8(error.what()));
        throw;
    }
}

SVDocumentValues SVDocumentValues::fromData(const QByteArray &data, const platform::CodingUserInfo &userInfo,
                                            const platform::PropertyList::Limits &limits, qint64 availableMemory)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::optional<platform::StructuredDecoder> decoder;
    SVDocumentWeight weight(availableMemory);
    try {
        decoder.emplace(platform::StructuredDecoder::fromData(
            data, userInfo, limits, toString(Key::slideObjects),
            [&slides, &weight](const platform::StructuredDecoder &slideDecoder) {
                weight.addSlide(slideDecoder.value());
                slides.push_back(SVModelObject::make<SVSlideObject>(slideDecoder));
            }));
    } catch (const std::exception &error) {
        platform::logFileIO().error(QStringLiteral("init(from:) ERROR ") + QString::fromUtf8(error.what()));
        throw;
    }
    // The tree holds the slides' array empty: the rest is read as the constructor reads it.
    SVDocumentValues values(*decoder);
    values.slideObjects = std::move(slides);
    return values;
}

void SVDocumentValues::encode(platform::StructuredEncoder &encoder) const
{
    try {
        platform::KeyedEncodingContainer &container = encoder.container();
        container.encode(Key::settings, settings);
        container.encode(Key::slideObjects, slideObjects);
        container.encode(Key::optionalData, platform::PlistValue(optionalData));
        container.encode(Key::applicationIdentifier, applicationIdentifier);
        container.encode(Key::applicationVersion, applicationVersion);
        container.encode(Key::frameworkVersion, frameworkVersion);
        container.encode(Key::fileFormatVersion, fileFormatVersion);
        container.encode(Key::languageCode, languageCode);
        container.encodeIfPresent(Key::playbackVariant, playbackVariant);
    } catch (const std::exception &error) {
        platform::logFileIO().error(QStringLiteral("encode(to:) ERROR ") + QString::fromUtf8(error.what()));
        throw;
    }
}

QString SVDocumentValues::bundleIdentifier()
{
    return QGuiApplication::desktopFileName();
}

std::optional<QString> SVDocumentValues::bundleVersionText()
{
    const QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

std::optional<QString> SVDocumentValues::frameworkRevisionText()
{
    const QString revision = SVBuildInfo::version();
    if (revision.isEmpty())
        return std::nullopt;
    return revision;
}

qint64 SVDocumentValues::versionNumber(const std::optional<QString> &text, bool countMarkedBuild)
{
    const QString version = text.value_or(QStringLiteral("0"));
    qsizetype digits = 0;
    while (digits < version.size() && digits < 18 && version.at(digits).isDigit() && version.at(digits).unicode() < 128)
        ++digits;
    qint64 number = digits > 0 ? version.left(digits).toLongLong() : 0;
    if (countMarkedBuild && version.endsWith(u'M'))
        ++number;
    return number;
}

QString SVDocumentValues::preferredLanguageCode()
{
    const QStringList languages = QLocale::system().uiLanguages();
    for (const QString &language : languages) {
        const QString code = QLocale(language).name().section(u'_', 0, 0);
        if (!code.isEmpty() && code != QLatin1String("C"))
            return code;
    }
    return QStringLiteral("en");
}

/*
 * Reads and writes the starting values of a new slideshow through the defaults in SVSettings and
 * keeps no copy, so each getter asks for the stored value again. The type and range checks happen
 * on reading; the setters pass on whatever they are given.
 */
#include "SVMacNewSlideshowDefaults.h"

#include "slideshow/SVSettings.h"

namespace {

// A stored empty string is still a value: it is returned as it is, so an emptied author does not
// turn back into the account name.
QString text(const char *key, const QString &fallback)
{
    const auto value = SVSettings::defaultValue(QString::fromLatin1(key));
    return value && value->metaType().id() == QMetaType::QString ? value->toString() : fallback;
}

qint64 extent(const char *key, qint64 fallback)
{
    const auto value = SVSettings::defaultValue(QString::fromLatin1(key));
    if (!value)
        return fallback;
    // Text and floating-point values are not converted: a stored integer 1920 gives 1920, while
    // the text "1920", 0 or -5 gives the fallback.
    switch (value->metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // The same reading as a new document's settings make of it.
        const qint64 stored = value->toLongLong();
        return stored > 0 ? stored : fallback;
    }
    default:
        return fallback;
    }
}

} // namespace

QString SVMacNewSlideshowDefaults::title()
{
    return text("title", QString());
}

void SVMacNewSlideshowDefaults::setTitle(const QString &title)
{
    SVSettings::setDefaultValue(title, QStringLiteral("title"));
}

QString SVMacNewSlideshowDefaults::author()
{
    return text("author", SVSettings::currentUserFullName());
}

void SVMacNewSlideshowDefaults::setAuthor(const QString &author)
{
    SVSettings::setDefaultValue(author, QStringLiteral("author"));
}

qint64 SVMacNewSlideshowDefaults::width()
{
    return extent("width", defaultWidth);
}

void SVMacNewSlideshowDefaults::setWidth(qint64 width)
{
    SVSettings::setDefaultValue(width, QStringLiteral("width"));
}

qint64 SVMacNewSlideshowDefaults::height()
{
    return extent("height", defaultHeight);
}

void SVMacNewSlideshowDefaults::setHeight(qint64 height)
{
    SVSettings::setDefaultValue(height, QStringLiteral("height"));
}

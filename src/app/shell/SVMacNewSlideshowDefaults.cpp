/*
 * Keeps the default title, width and height of a slideshow in the user defaults. Each setter
 * writes twice, to the user defaults and to SVSettings' default values, while the getters read the
 * user defaults alone; a new setter must keep both in step.
 */
#include "SVMacNewSlideshowDefaults.h"

#include "slideshow/SVSettings.h"

#include "platform/foundation/UserDefaults.h"

namespace {

const QString titleKey = QStringLiteral("defaultSettingsTitle");
const QString widthKey = QStringLiteral("defaultSettingsWidth");
const QString heightKey = QStringLiteral("defaultSettingsHeight");

// A missing, non-numeric, zero or negative value, or one above 100000, gives the fallback. The
// range is checked in 64 bits, before the cast, so 4294967297 cannot wrap round to 1.
int positive(const QString &key, int fallback)
{
    bool ok = false;
    const qint64 value = platform::prefs().value(key).toLongLong(&ok);
    return ok && value > 0 && value <= 100000 ? static_cast<int>(value) : fallback;
}

} // namespace

QString SVMacNewSlideshowDefaults::title()
{
    return platform::prefs().stringValue(titleKey).value_or(QString());
}

void SVMacNewSlideshowDefaults::setTitle(const QString &title)
{
    platform::prefs().setValue(titleKey, title);
    SVSettings::setDefaultValue(title, QStringLiteral("title"));
}

int SVMacNewSlideshowDefaults::width()
{
    return positive(widthKey, defaultWidth);
}

void SVMacNewSlideshowDefaults::setWidth(int width)
{
    platform::prefs().setValue(widthKey, width);
    SVSettings::setDefaultValue(width, QStringLiteral("width"));
}

int SVMacNewSlideshowDefaults::height()
{
    return positive(heightKey, defaultHeight);
}

void SVMacNewSlideshowDefaults::setHeight(int height)
{
    platform::prefs().setValue(heightKey, height);
    SVSettings::setDefaultValue(height, QStringLiteral("height"));
}

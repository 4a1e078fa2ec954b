#include "SVMacNewSlideshowDefaults.h"

#include "preferences/SVAppPreferences.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/UserDefaults.h"

namespace {

int positive(const platform::PreferenceRow &row, int fallback)
{
    bool ok = false;
    const qint64 value = platform::prefs().value(row).toLongLong(&ok);
    return ok && value > 0 && value <= 100000 ? static_cast<int>(value) : fallback;
}

} // namespace

QString SVMacNewSlideshowDefaults::title()
{
    return platform::prefs().stringValue(SVAppPreferences::shared().newSlideshowTitle).value_or(QString());
}

void SVMacNewSlideshowDefaults::setTitle(const QString &title)
{
    platform::prefs().setValue(SVAppPreferences::shared().newSlideshowTitle, title);
    SVSettings::setDefaultValue(title, QStringLiteral("title"));
}

int SVMacNewSlideshowDefaults::width()
{
    return positive(SVAppPreferences::shared().newSlideshowWidth, defaultWidth);
}

void SVMacNewSlideshowDefaults::setWidth(int width)
{
    platform::prefs().setValue(SVAppPreferences::shared().newSlideshowWidth, width);
    SVSettings::setDefaultValue(width, QStringLiteral("width"));
}

int SVMacNewSlideshowDefaults::height()
{
    return positive(SVAppPreferences::shared().newSlideshowHeight, defaultHeight);
}

void SVMacNewSlideshowDefaults::setHeight(int height)
{
    platform::prefs().setValue(SVAppPreferences::shared().newSlideshowHeight, height);
    SVSettings::setDefaultValue(height, QStringLiteral("height"));
}

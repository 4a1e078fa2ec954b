/*
 * Fills the environment with its default colours and font and reads typed values back with a
 * fallback. The constructor goes through the same setters that callers use later, so a new default
 * simply replaces the stored entry. The named lookups read the shared instance.
 */
#include "HVScriptEnvironment.h"

using namespace HVScriptEnvironmentKeys;

QColor HVScriptEnvironment::systemYellow()
{
    return QColor(255, 204, 0);
}

QFont HVScriptEnvironment::defaultMessageFont()
{
    QFont font;
    font.setPointSizeF(36);
    font.setBold(true);
    return font;
}

HVScriptEnvironment::HVScriptEnvironment()
{
    setDefaultColors(systemYellow());
    setDefaultFont(defaultMessageFont());
}

const std::shared_ptr<HVScriptEnvironment> &HVScriptEnvironment::shared()
{
    // Built with its defaults on the first call and kept until the program ends.
    static const std::shared_ptr<HVScriptEnvironment> environment = std::make_shared<HVScriptEnvironment>();
    return environment;
}

void HVScriptEnvironment::setDefaultColors(const QColor &color)
{
    setValue(color, hiliteTextColorKey);
    setValue(color, hiliteStrokeColorKey);
    QColor fill = color;
    // Only the copy is made translucent; text and stroke keep the alpha passed in.
    fill.setAlphaF(0.15f);
    setValue(fill, hiliteFillColorKey);
}

void HVScriptEnvironment::setDefaultFont(const QFont &font)
{
    setValue(font, fontKey);
}

HVSpeechPronunciationFixes HVScriptEnvironment::speechPronunciationFixes() const
{
    return value<HVSpeechPronunciationFixes>(speechPronunciationFixesKey).value_or(HVSpeechPronunciationFixes());
}

void HVScriptEnvironment::setSpeechPronunciationFixes(const HVSpeechPronunciationFixes &fixes)
{
    setValue(fixes, speechPronunciationFixesKey);
}

std::function<bool()> HVScriptValue::namedCondition(const QString &name)
{
    // The stored type must be exactly std::function<bool()>; a bare lambda put into the std::any
    // is not found and gives the false condition.
    return named<std::function<bool()>>(name).value_or([] { return false; });
}

std::function<void()> HVScriptValue::namedAction(const QString &name)
{
    return named<std::function<void()>>(name).value_or([] {});
}

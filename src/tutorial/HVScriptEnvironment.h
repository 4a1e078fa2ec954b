#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// Keys of the values that the overlay and speech commands read from the environment.
namespace HVScriptEnvironmentKeys {
inline const QString fontKey = QStringLiteral("font");
inline const QString hiliteTextColorKey = QStringLiteral("hiliteTextColor");
inline const QString hiliteStrokeColorKey = QStringLiteral("hiliteStrokeColor");
inline const QString hiliteFillColorKey = QStringLiteral("hiliteFillColor");
inline const QString speechPronunciationFixesKey = QStringLiteral("speechPronunciationFixes");
} // namespace HVScriptEnvironmentKeys

// Texts as written, by language code, each with the text to speak in its place.
using HVSpeechPronunciationFixes = QHash<QString, QHash<QString, QString>>;

// The key-value store of named values (functions, windows, colours, numbers, strings) and of the overlay
// settings that tutorial commands read. Every engine of the program holds the shared one. Main thread only.
class HVScriptEnvironment {
public:
    // The system yellow, the default colour of highlights and message text.
    static QColor systemYellow();
    // The bold system font of size 36, the default message font.
    static QFont defaultMessageFont();

    // Holds the three highlight colours (from the system yellow) and the default message font.
    HVScriptEnvironment();
    static const std::shared_ptr<HVScriptEnvironment> &shared();

    void setValue(std::any value, const QString &key) { m_storage[key] = std::move(value); }
    // The stored value if there is one and it is a T; else none.
    template <class T> std::optional<T> value(const QString &key) const
    {
        const auto found = m_storage.find(key);
        if (found == m_storage.end())
            return std::nullopt;
        if (const T *value = std::any_cast<T>(&found->second))
            return *value;
        return std::nullopt;
    }
    // Stores an absent value as an empty entry: the key stays and every read answers none.
    template <class T> void setOptionalValue(const std::optional<T> &value, const QString &key)
    {
        m_storage[key] = value ? std::any(*value) : std::any();
    }
    void removeValue(const QString &key) { m_storage.erase(key); }

    // The colour for text and stroke, the same colour at alpha 0.15 for fills.
    void setDefaultColors(const QColor &color);
    void setDefaultFont(const QFont &font);

    HVSpeechPronunciationFixes speechPronunciationFixes() const;
    void setSpeechPronunciationFixes(const HVSpeechPronunciationFixes &fixes);

private:
    std::map<QString, std::any> m_storage;
};

// Lookups of named values in the shared environment.
namespace HVScriptValue {
template <class T> std::optional<T> named(const QString &name)
{
    return HVScriptEnvironment::shared()->value<T>(name);
}
// A condition stored under the name now; one that is always false when there is none.
std::function<bool()> namedCondition(const QString &name);
// An action stored under the name now; one that does nothing when there is none.
std::function<void()> namedAction(const QString &name);
} // namespace HVScriptValue

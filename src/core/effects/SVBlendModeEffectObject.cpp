#include "SVBlendModeEffectObject.h"

#include "platform/foundation/ValueHelpers.h"

#include <utility>

namespace {

// The thumbnail shows the layer alone, so the way it is combined does not touch it.
const SVUpdateOptions modeUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

using Values = SVBlendModeEffectObject::Values;
using Key = SVBlendModeEffectObject::Key;
using Mode = SVBlendModeEffectObject::Mode;

// A stored number that names a mode; anything else keeps what the record holds.
void takeMode(Values &values, std::optional<qint64> stored)
{
    if (!stored)
        return;
    if (const std::optional<Mode> mode = SVBlendModeEffectObject::modeFromRaw(*stored))
        values.mode = *mode;
}

} // namespace

QString toString(SVBlendModeEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::mode:
        return QStringLiteral("mode");
    }
    return QString();
}

std::optional<SVBlendModeEffectObject::Mode> SVBlendModeEffectObject::modeFromRaw(qint64 rawValue)
{
    if (rawValue < toRaw(Mode::normal) || rawValue > toRaw(Mode::darken))
        return std::nullopt;
    return static_cast<Mode>(rawValue);
}

QString SVBlendModeEffectObject::modeName(Mode mode)
{
    switch (mode) {
    case Mode::normal:
        return QStringLiteral("normal");
    case Mode::add:
        return QStringLiteral("add");
    case Mode::subtract:
        return QStringLiteral("subtract");
    case Mode::lighten:
        return QStringLiteral("lighten");
    case Mode::darken:
        return QStringLiteral("darken");
    }
    return QString();
}

SVBlendModeEffectObject::SVBlendModeEffectObject(const platform::StructuredDecoder &decoder) : SVEffectKind(decoder)
{
    takeMode(m_values, decoder.container().decodeIfPresent<qint64>(Key::mode));
}

SVBlendModeEffectObject::SVBlendModeEffectObject(const platform::PlistDictionary &plist,
                                                 const std::shared_ptr<SVDocument> &document,
                                                 const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(plist, document, parent)
{
    const platform::PlistValue *stored = plist.find(toString(Key::mode));
    if (stored && stored->type() == platform::PlistValue::Type::integer)
        takeMode(m_values, stored->toInteger());
    else if (stored && stored->isNumber())
        takeMode(m_values, platform::intValidating(stored->toReal(), -1));
}

SVBlendModeEffectObject::SVBlendModeEffectObject(platform::KeyedUnarchiver &coder) : SVEffectKind(coder)
{
    // Absent or not a number: the mode stays as it is.
    if (const std::optional<qint64> mode = coder.decodeIfPresent<qint64>(Key::mode))
        takeMode(m_values, *mode);
}

const SVEffectFields<Values> &SVBlendModeEffectObject::fields()
{
    static const SVEffectFields<Values> table({});
    return table;
}

const platform::PropertyTable &SVBlendModeEffectObject::staticPropertyTable()
{
    using Self = SVBlendModeEffectObject;
    // The menu titles are keys of the inspector's strings table.
    static const platform::PropertyTable table = propertyTableBuilder()
                                                     .property(toString(Key::mode), &Self::mode, &Self::setMode)
                                                     .offering({{0, QStringLiteral("Value.effectBlendMode.0")},
                                                                {1, QStringLiteral("Value.effectBlendMode.1")},
                                                                {2, QStringLiteral("Value.effectBlendMode.2")},
                                                                {3, QStringLiteral("Value.effectBlendMode.3")},
                                                                {4, QStringLiteral("Value.effectBlendMode.4")}})
                                                     .build();
    return table;
}

QStringList SVBlendModeEffectObject::allObservableKeys()
{
    QStringList keys = fields().observableKeys();
    keys.append(toString(Key::mode));
    return keys;
}

qint64 SVBlendModeEffectObject::mode() const
{
    return m_values.enabled ? toRaw(m_values.mode) : toRaw(Mode::normal);
}

void SVBlendModeEffectObject::setMode(qint64 mode)
{
    if (locked() || mode == toRaw(m_values.mode))
        return;
    const std::optional<Mode> newMode = modeFromRaw(mode);
    if (!newMode)
        return;
    const QString key = toString(Key::mode);
    publishObjectWillChange();
    willChangeValue(key);
    const Mode oldMode = std::exchange(m_values.mode, *newMode);
    didChangeValue(key);
    update(modeUpdates);
    registerUndo(key, [oldMode](SVModelObject &target) {
        static_cast<SVBlendModeEffectObject &>(target).setMode(toRaw(oldMode));
    });
}

QString SVBlendModeEffectObject::description() const
{
    std::vector<DescriptionLine> lines = fields().descriptionLines(m_values);
    lines.emplace_back(toString(Key::mode), modeName(m_values.mode));
    return effectDescription(lines);
}

void SVBlendModeEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectKind::encode(encoder);
    encoder.container().encode(Key::mode, toRaw(m_values.mode));
}

platform::PlistDictionary SVBlendModeEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectKind::plist();
    dictionary.insert(toString(Key::mode), platform::PlistValue(toRaw(m_values.mode)));
    return dictionary;
}

void SVBlendModeEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectKind::encodeWith(archiver);
    archiver.encode(Key::mode, toRaw(m_values.mode));
}

/*
 * Converts blend modes between stored numbers, enum cases and names, and offers the mode as an
 * undoable property. Reading and writing differ: the getter hides the stored mode while the effect
 * is disabled, whereas the setter compares with and changes the stored one. The field table and
 * the property table take the key from the same entry, so the two cannot drift apart.
 */
#include "SVBlendModeEffectObject.h"

#include "model/SVStoredAsForm.h"

#include <utility>

namespace {

// The thumbnail shows the layer alone, so the way it is combined does not touch it.
const SVUpdateOptions modeUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

using Values = SVBlendModeEffectObject::Values;
using Mode = SVBlendModeEffectObject::Mode;

} // namespace

std::optional<SVBlendModeEffectObject::Mode> SVBlendModeEffectObject::modeFromRaw(qint64 rawValue)
{
    // Relies on the cases running without gaps from normal (0) to darken (4); 5 or -1 gives
    // nothing.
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

const SVEffectFields<Values> &SVBlendModeEffectObject::fields()
{
    static const SVEffectFields<Values> table({SVEffectFields<Values>::Field(
        QStringLiteral("mode"), &Values::mode,
        SVStoredAsForm<Mode, qint64>(SVBlendModeEffectObject::toRaw, SVBlendModeEffectObject::modeFromRaw)
            .readingRealsToo()
            .describedAs(SVBlendModeEffectObject::modeName))});
    return table;
}

const platform::PropertyTable &SVBlendModeEffectObject::staticPropertyTable()
{
    using Self = SVBlendModeEffectObject;
    // The menu titles are keys of the inspector's strings table.
    static const platform::PropertyTable table =
        propertyTableBuilder()
            .property(fields().keyOf(&Values::mode), &Self::mode, &Self::setMode)
            .offering({{0, QStringLiteral("Value.effectBlendMode.0")},
                       {1, QStringLiteral("Value.effectBlendMode.1")},
                       {2, QStringLiteral("Value.effectBlendMode.2")},
                       {3, QStringLiteral("Value.effectBlendMode.3")},
                       {4, QStringLiteral("Value.effectBlendMode.4")}})
            .build();
    return table;
}

qint64 SVBlendModeEffectObject::mode() const
{
    return m_values.enabled ? toRaw(m_values.mode) : toRaw(Mode::normal);
}

void SVBlendModeEffectObject::setMode(qint64 mode)
{
    // Comparing with mode() would go wrong while disabled: with darken (4) stored, mode() reads 0,
    // so setting 0 would be dropped and setting 4 would announce a change that is none.
    if (locked() || mode == toRaw(m_values.mode))
        return;
    const std::optional<Mode> newMode = modeFromRaw(mode);
    if (!newMode)
        return;
    const QString &key = fields().keyOf(&Values::mode);
    publishObjectWillChange();
    willChangeValue(key);
    const Mode oldMode = std::exchange(m_values.mode, *newMode);
    didChangeValue(key);
    update(modeUpdates);
    // Undo goes through setMode, so it sends the same notices and registers the opposite step;
    // while the effect is locked it changes nothing.
    registerUndo(key, [oldMode](SVModelObject &target) {
        static_cast<SVBlendModeEffectObject &>(target).setMode(toRaw(oldMode));
    });
}

#include "SVStylizeEffectObject.h"

namespace {

using S = SVStylizeEffectObject;
using Values = S::Values;
using Key = S::Key;

} // namespace

const SVEffectFields<Values> &SVStylizeEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table({
        Field(toString(Key::smoothing), &Values::smoothing).asFraction(),
        Field(toString(Key::detail), &Values::detail).asFraction(),
        Field(toString(Key::inkStroke), &Values::inkStroke).asFraction(),
        Field(toString(Key::inkFill), &Values::inkFill).asFraction(),
        Field(toString(Key::colorSteps), &Values::colorSteps).ranging(3.0, 20.0).stepping(1.0),
        Field(toString(Key::colorFill), &Values::colorFill).asFraction(),
        Field(toString(Key::algorithm), &Values::algorithm).absentMeaning(SVStylizeEffectObject::algorithmWhenAbsent),
    });
    return table;
}

QString toString(SVStylizeEffectObject::Key key)
{
    static const QString names[] = {
        QStringLiteral("type"),      QStringLiteral("enabled"),    QStringLiteral("amount"),
        QStringLiteral("smoothing"), QStringLiteral("detail"),     QStringLiteral("inkStroke"),
        QStringLiteral("inkFill"),   QStringLiteral("colorSteps"), QStringLiteral("colorFill"),
        QStringLiteral("algorithm"),
    };
    return names[static_cast<int>(key)];
}

const platform::PropertyTable &SVStylizeEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table = propertyTableFromFields().build();
    return table;
}

QStringList SVStylizeEffectObject::archiveClassChain() const
{
    return archiveClassChain(instanceClassName());
}

QStringList SVStylizeEffectObject::archiveClassChain(const QString &className)
{
    return {className, QStringLiteral("SVStylizeEffectObject"), QStringLiteral("SVEffectObject"),
            QStringLiteral("SVModelObject"), QStringLiteral("NSObject")};
}

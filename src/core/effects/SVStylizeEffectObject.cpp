#include "SVStylizeEffectObject.h"

namespace {

using S = SVStylizeEffectObject;
using Values = S::Values;
using Key = S::Key;

} // namespace

const SVEffectFields<Values> &SVStylizeEffectObject::fields()
{
    static const SVEffectFields<Values> table({
        {toString(Key::smoothing), &Values::smoothing},
        {toString(Key::detail), &Values::detail},
        {toString(Key::inkStroke), &Values::inkStroke},
        {toString(Key::inkFill), &Values::inkFill},
        {toString(Key::colorSteps), &Values::colorSteps},
        {toString(Key::colorFill), &Values::colorFill},
        SVEffectFields<Values>::Field(toString(Key::algorithm), &Values::algorithm)
            .absentMeaning(SVStylizeEffectObject::algorithmWhenAbsent),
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

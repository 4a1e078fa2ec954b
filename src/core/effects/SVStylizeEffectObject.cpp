#include "SVStylizeEffectObject.h"

const SVEffectFields<SVStylizeEffectObject::Values> &SVStylizeEffectObject::fields()
{
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table({
        Field(QStringLiteral("smoothing"), &Values::smoothing).asFraction(),
        Field(QStringLiteral("detail"), &Values::detail).asFraction(),
        Field(QStringLiteral("inkStroke"), &Values::inkStroke).asFraction(),
        Field(QStringLiteral("inkFill"), &Values::inkFill).asFraction(),
        Field(QStringLiteral("colorSteps"), &Values::colorSteps).ranging(3.0, 20.0).stepping(1.0),
        Field(QStringLiteral("colorFill"), &Values::colorFill).asFraction(),
        Field(QStringLiteral("algorithm"), &Values::algorithm)
            .absentMeaning(SVStylizeEffectObject::algorithmWhenAbsent),
    });
    return table;
}

QStringList SVStylizeEffectObject::archiveClassChain() const
{
    return archiveClassChainOf(instanceClassName());
}

QStringList SVStylizeEffectObject::archiveClassChainOf(const QString &className)
{
    return {className, QStringLiteral("SVStylizeEffectObject"), QStringLiteral("SVEffectObject"),
            QStringLiteral("SVModelObject"), QStringLiteral("NSObject")};
}

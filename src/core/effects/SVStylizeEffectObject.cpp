#include "SVStylizeEffectObject.h"

#include "SVEffectFields.h"

namespace {

const SVUpdateOptions stylizeUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                     SVUpdateOptions::thumbnailImage};

using Values = SVStylizeEffectObject::Values;
using Key = SVStylizeEffectObject::Key;

const SVEffectFields<Values> &fields()
{
    static const SVEffectFields<Values> table({
        {toString(Key::smoothing), &Values::smoothing},
        {toString(Key::detail), &Values::detail},
        {toString(Key::inkStroke), &Values::inkStroke},
        {toString(Key::inkFill), &Values::inkFill},
        {toString(Key::colorSteps), &Values::colorSteps},
        {toString(Key::colorFill), &Values::colorFill},
        {toString(Key::algorithm), &Values::algorithm, SVStylizeEffectObject::algorithmWhenAbsent},
    });
    return table;
}

} // namespace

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

SVStylizeEffectObject::SVStylizeEffectObject(SVEffectType type, const std::shared_ptr<SVDocument> &document,
                                             const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(type, document, parent)
{
}

SVStylizeEffectObject::SVStylizeEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    fields().decode(*this, decoder.container(), m_values);
}

SVStylizeEffectObject::SVStylizeEffectObject(const platform::PlistDictionary &plist,
                                             const std::shared_ptr<SVDocument> &document,
                                             const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    fields().read(*this, plist, m_values, document);
}

SVStylizeEffectObject::SVStylizeEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    fields().unarchive(*this, coder, m_values);
}

const platform::PropertyTable &SVStylizeEffectObject::staticPropertyTable()
{
    using S = SVStylizeEffectObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<S>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &S::enabled, &S::setEnabled)
            .property(toString(Key::amount), &S::amount, &S::setAmount)
            .property(toString(Key::smoothing), &S::smoothing, &S::setSmoothing)
            .property(toString(Key::detail), &S::detail, &S::setDetail)
            .property(toString(Key::inkStroke), &S::inkStroke, &S::setInkStroke)
            .property(toString(Key::inkFill), &S::inkFill, &S::setInkFill)
            .property(toString(Key::colorSteps), &S::colorSteps, &S::setColorSteps)
            .property(toString(Key::colorFill), &S::colorFill, &S::setColorFill)
            .property(toString(Key::algorithm), &S::algorithm, &S::setAlgorithm)
            .build();
    return table;
}

const platform::PropertyTable &SVStylizeEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVStylizeEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVStylizeEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, stylizeUpdates);
}

void SVStylizeEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, stylizeUpdates);
}

void SVStylizeEffectObject::setSmoothing(double smoothing)
{
    genericSet(toString(Key::smoothing), smoothing, m_values.smoothing, stylizeUpdates);
}

void SVStylizeEffectObject::setDetail(double detail)
{
    genericSet(toString(Key::detail), detail, m_values.detail, stylizeUpdates);
}

void SVStylizeEffectObject::setInkStroke(double inkStroke)
{
    genericSet(toString(Key::inkStroke), inkStroke, m_values.inkStroke, stylizeUpdates);
}

void SVStylizeEffectObject::setInkFill(double inkFill)
{
    genericSet(toString(Key::inkFill), inkFill, m_values.inkFill, stylizeUpdates);
}

void SVStylizeEffectObject::setColorSteps(double colorSteps)
{
    genericSet(toString(Key::colorSteps), colorSteps, m_values.colorSteps, stylizeUpdates);
}

void SVStylizeEffectObject::setColorFill(double colorFill)
{
    genericSet(toString(Key::colorFill), colorFill, m_values.colorFill, stylizeUpdates);
}

void SVStylizeEffectObject::setAlgorithm(qint64 algorithm)
{
    genericSet(toString(Key::algorithm), algorithm, m_values.algorithm, stylizeUpdates);
}

std::vector<std::shared_ptr<SVModelObject>> SVStylizeEffectObject::childObjects() const
{
    return fields().children(m_values);
}

QString SVStylizeEffectObject::description() const
{
    return effectDescription(fields().descriptionLines(m_values));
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

void SVStylizeEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values);
}

platform::PlistDictionary SVStylizeEffectObject::plist() const
{
    platform::PlistDictionary dictionary = SVEffectObject::plist();
    fields().write(*this, dictionary, m_values);
    return dictionary;
}

void SVStylizeEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values);
}

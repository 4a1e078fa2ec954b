#include "SVGrayscaleEffectObject.h"

namespace {

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVGrayscaleEffectObject>(
                                         {QStringLiteral("SVGrayscaleEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     true);

using Self = SVGrayscaleEffectObject;
using Values = Self::Values;
using Key = Self::Key;

} // namespace

QString toString(SVGrayscaleEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::red:
        return QStringLiteral("red");
    case Key::green:
        return QStringLiteral("green");
    case Key::blue:
        return QStringLiteral("blue");
    }
    return QString();
}

SVGrayscaleEffectObject::SVGrayscaleEffectObject(const std::shared_ptr<SVDocument> &document,
                                                 const std::shared_ptr<platform::Object> &parent)
    : SVEffectKind(SVEffectType::grayscale, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

const SVEffectFields<Values> &SVGrayscaleEffectObject::fields()
{
    // The weights of the channels, each -1 … 1 in the inspector.
    using Field = SVEffectFields<Values>::Field;
    static const SVEffectFields<Values> table({Field(toString(Key::red), &Values::red).ranging(-1.0, 1.0),
                                               Field(toString(Key::green), &Values::green).ranging(-1.0, 1.0),
                                               Field(toString(Key::blue), &Values::blue).ranging(-1.0, 1.0)});
    return table;
}

const platform::PropertyTable &SVGrayscaleEffectObject::staticPropertyTable()
{
    static const platform::PropertyTable table = propertyTableFromFields().build();
    return table;
}

std::shared_ptr<SVModelObject>
SVGrayscaleEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVGrayscaleEffectObject>(decoder);
}

#include "SVWatercolorEffectObject.h"

namespace {

const bool archiveClassRegistered =
    (SVModelObject::registerArchiveClass<SVWatercolorEffectObject>(
         SVStylizeEffectObject::archiveClassChain(QStringLiteral("SVWatercolorEffectObject"))),
     true);

} // namespace

SVWatercolorEffectObject::SVWatercolorEffectObject(const std::shared_ptr<SVDocument> &document,
                                                   const std::shared_ptr<platform::Object> &parent)
    : SVStylizeEffectObject(SVEffectType::watercolor, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
    // The kind's own look, written straight into the record: a new object announces nothing.
    Values values = this->values();
    values.smoothing = 0.5;
    values.detail = 0.5;
    values.inkStroke = 0.0;
    values.inkFill = 0.0;
    values.colorSteps = 10.0;
    values.colorFill = 0.33;
    setValues(values);
}

std::shared_ptr<SVModelObject>
SVWatercolorEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVWatercolorEffectObject>(decoder);
}

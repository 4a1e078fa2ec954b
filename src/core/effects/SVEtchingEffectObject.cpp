#include "SVEtchingEffectObject.h"

namespace {

const bool archiveClassRegistered =
    (SVModelObject::registerArchiveClass<SVEtchingEffectObject>(
         SVStylizeEffectObject::archiveClassChain(QStringLiteral("SVEtchingEffectObject"))),
     true);

} // namespace

SVEtchingEffectObject::SVEtchingEffectObject(const std::shared_ptr<SVDocument> &document,
                                             const std::shared_ptr<platform::Object> &parent)
    : SVStylizeEffectObject(SVEffectType::etching, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
    // The kind's own look, written straight into the record: a new object announces nothing.
    Values values = this->values();
    values.smoothing = 0.0;
    values.detail = 1.0;
    values.inkStroke = 0.5;
    values.inkFill = 0.1;
    values.colorSteps = 5.0;
    values.colorFill = 0.0;
    setValues(values);
}

std::shared_ptr<SVModelObject> SVEtchingEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVEtchingEffectObject>(decoder);
}

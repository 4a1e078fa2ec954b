/*
 * Registers the comic effect for archives, gives new objects their starting look and decodes
 * objects of the same class.
 */
#include "SVComicEffectObject.h"

namespace {

// The comma expression runs the registration and then yields true, so it happens when this
// constant is initialised.
const bool archiveClassRegistered =
    (SVModelObject::registerArchiveClass<SVComicEffectObject>(
         SVStylizeEffectObject::archiveClassChain(QStringLiteral("SVComicEffectObject"))),
     true);

} // namespace

SVComicEffectObject::SVComicEffectObject(const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent)
    : SVStylizeEffectObject(SVEffectType::comic, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
    // The kind's own look, written straight into the record: a new object announces nothing.
    Values values = this->values();
    // Changes a copy, so members not named here, such as enabled and amount, keep their values.
    values.smoothing = 0.5;
    values.detail = 0.5;
    values.inkStroke = 0.4;
    values.inkFill = 0.0;
    values.colorSteps = 5.5;
    values.colorFill = 0.5;
    setValues(values);
}

std::shared_ptr<SVModelObject> SVComicEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVComicEffectObject>(decoder);
}

/*
 * Registers the woodcut effect under its archive name when the program starts, and writes the
 * effect's starting look when a new one is made for a document. Decoding takes the other
 * constructor, so a stored effect doesn't pass through these starting values.
 */
#include "SVWoodcutEffectObject.h"

namespace {

// The comma expression turns the registration call into the value true, so that it runs as the
// initializer of a constant.
const bool archiveClassRegistered =
    (SVModelObject::registerArchiveClass<SVWoodcutEffectObject>(
         SVStylizeEffectObject::archiveClassChain(QStringLiteral("SVWoodcutEffectObject"))),
     true);

} // namespace

SVWoodcutEffectObject::SVWoodcutEffectObject(const std::shared_ptr<SVDocument> &document,
                                             const std::shared_ptr<platform::Object> &parent)
    : SVStylizeEffectObject(SVEffectType::woodcut, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
    // The kind's own look, written straight into the record: a new object announces nothing.
    Values values = this->values();
    // The base constructor has filled the record already; only these six values are replaced and
    // the rest stay.
    values.smoothing = 0.0;
    values.detail = 1.0;
    values.inkStroke = 0.5;
    values.inkFill = 0.25;
    values.colorSteps = 5.0;
    values.colorFill = 0.0;
    setValues(values);
}

std::shared_ptr<SVModelObject> SVWoodcutEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVWoodcutEffectObject>(decoder);
}

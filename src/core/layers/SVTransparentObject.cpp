/*
 * Adds only a type of its own to the visual object: construction and reading pass straight to the
 * base class, and the rest gives the class its place in the archive class chain and registers it
 * under that name.
 */
#include "SVTransparentObject.h"

SVTransparentObject::SVTransparentObject(const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent)
    : SVVisualObject(document, parent)
{
    registerArchiveClass();
}

SVTransparentObject::SVTransparentObject(const platform::StructuredDecoder &decoder) : SVVisualObject(decoder)
{
}

SVTransparentObject::SVTransparentObject(const platform::PlistDictionary &plist,
                                         const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent)
    : SVVisualObject(plist, document, parent)
{
}

SVTransparentObject::SVTransparentObject(platform::KeyedUnarchiver &coder) : SVVisualObject(coder)
{
}

SVTransparentObject::~SVTransparentObject() = default;

// The name goes directly before its base class, keeping the chain ordered from derived to base; a
// chain that already holds it is returned unchanged.
QStringList SVTransparentObject::archiveClassChain() const
{
    QStringList chain = SVVisualObject::archiveClassChain();
    if (!chain.contains(QStringLiteral("SVTransparentObject")))
        chain.insert(chain.indexOf(QStringLiteral("SVVisualObject")), QStringLiteral("SVTransparentObject"));
    return chain;
}

void SVTransparentObject::registerArchiveClass()
{
    // The static initialiser runs the registration once however often this is called; the comma
    // expression merely supplies a value to store.
    static const bool registered =
        (SVModelObject::registerArchiveClass<SVTransparentObject>(
             {QStringLiteral("SVTransparentObject"), QStringLiteral("SVVisualObject"), QStringLiteral("SVMediaObject"),
              QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
         true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVTransparentObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVTransparentObject>(decoder);
}

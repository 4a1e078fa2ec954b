/*
 * Sets a tint apart from a plain SVColor in equality, archives, decoding and upgrades, while the
 * colour components and their reading stay with the base class.
 */
#include "SVTint.h"

namespace {

// Most derived class first. Registration and archiveClassChain share this one list, so the two
// cannot drift apart.
QStringList tintClassChain()
{
    return {QStringLiteral("SVTint"), QStringLiteral("SVColor"), QStringLiteral("SVModelObject"),
            QStringLiteral("NSObject")};
}

} // namespace

SVTint::SVTint(double r, double g, double b, double a) : SVColor(r, g, b, a)
{
}

SVTint::SVTint(const platform::StructuredDecoder &decoder) : SVColor(decoder)
{
}

SVTint::SVTint(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
               const std::shared_ptr<platform::Object> &parent)
    : SVColor(plist, document, parent)
{
}

SVTint::SVTint(platform::KeyedUnarchiver &coder) : SVColor(coder)
{
}

bool SVTint::isEqual(const platform::Object &other) const
{
    const auto *tint = dynamic_cast<const SVTint *>(&other);
    return tint && values() == tint->values();
}

bool SVTint::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    // Goes past SVColor straight to SVModelObject, so that nothing SVColor does in an upgrade
    // touches a tint.
    return SVModelObject::upgrade(targetVersion, settings);
}

QStringList SVTint::archiveClassChain() const
{
    return tintClassChain();
}

void SVTint::registerArchiveClass()
{
    // The static's initializer registers on the first call; later calls do nothing.
    static const bool registered = (SVModelObject::registerArchiveClass<SVTint>(tintClassChain()), true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVTint::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVTint>(decoder);
}

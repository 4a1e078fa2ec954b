/*
 * Carries what effects do regardless of kind: they compare by type, announce changes up to their
 * parent, and pass document, parent, closing and upgrades down to their children. The downward
 * calls all go through the virtual childObjects(), so a kind takes part by listing its children
 * there. While the constructors here run, that call still reaches the empty base version, so
 * children can be linked only after construction.
 */
#include "SVEffectObject.h"

#include "platform/foundation/ValueHelpers.h"

#include <QHash>
#include <algorithm>

SVEffectObject::SVEffectObject(SVEffectType type, const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent), m_type(type)
{
}

SVEffectObject::SVEffectObject(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
}

SVEffectObject::SVEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
}

SVEffectObject::SVEffectObject(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
}

void SVEffectObject::publishObjectWillChange()
{
    SVModelObject::publishObjectWillChange();
    publishParentObjectWillChange();
    // These three are fixed for every kind; the kind's own `valueUpdates` play no part here.
    update({UpdateOptions::previewImage, UpdateOptions::previewFile, UpdateOptions::thumbnailImage});
}

bool SVEffectObject::isEqual(const platform::Object &other) const
{
    const auto *effect = dynamic_cast<const SVEffectObject *>(&other);
    return effect && *effect == *this;
}

std::size_t SVEffectObject::hash() const
{
    // Must use nothing but the type, because equal objects need equal hashes. A hash set comparing
    // this way would keep one blur effect, whatever the amounts of the others.
    return qHash(m_type);
}

void SVEffectObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVModelObject::setDocument(document);
    // The parameter hides the method of the same name, so `this->` is needed to read back the
    // document the base now holds.
    setDocumentOfChildren(childObjects(), this->document());
}

void SVEffectObject::setParentOfChildObjects()
{
    // Still being built: make<T>() calls this again once the object is shared.
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    // The weak pointer is empty during construction, when no shared pointer owns the object yet;
    // the children's parents then stay unset until a later call.
    if (!self)
        return;
    for (const std::shared_ptr<SVModelObject> &child : childObjects())
        child->setParent(self);
}

void SVEffectObject::documentWillClose()
{
    for (const std::shared_ptr<SVModelObject> &child : childObjects())
        child->documentWillClose();
    SVModelObject::documentWillClose();
}

bool SVEffectObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    bool changed = SVModelObject::upgrade(targetVersion, settings);
    for (const std::shared_ptr<SVModelObject> &child : childObjects())
        changed = child->upgrade(targetVersion, settings) || changed;
    return changed;
}

QStringList SVEffectObject::archiveClassChain() const
{
    // Shares the chain builder with the registration in SVEffectArchiveClass, so the two chains
    // can differ only in the class name passed in.
    return archiveClassChainOf(instanceClassName());
}

QStringList SVEffectObject::archiveClassChainOf(const QString &className)
{
    return {className, QStringLiteral("SVEffectObject"), QStringLiteral("SVModelObject"), QStringLiteral("NSObject")};
}

QString SVEffectObject::effectDescription(const std::vector<DescriptionLine> &lines) const
{
    const QString indent = descriptionIndent();
    QString text = indent + QStringLiteral("SVEffectObject\n") + indent + QStringLiteral("{\n");
    text += indent + QStringLiteral("    type = ") + m_type.name() + u'\n';
    // A pair ("amount", "10.0") becomes "    amount = 10.0" after the indent. Values go in
    // unchanged, so one that spans several lines must bring its own indentation.
    for (const DescriptionLine &line : lines)
        text += indent + QStringLiteral("    ") + line.first + QStringLiteral(" = ") + line.second + u'\n';
    text += indent + QStringLiteral("}\n");
    return text;
}

QString SVEffectObject::decimalText(double value)
{
    return platform::decimalString(value);
}

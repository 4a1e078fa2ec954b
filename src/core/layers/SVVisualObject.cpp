#include "SVVisualObject.h"

#include "model/SVEnvelope.h"
#include "model/SVTransform.h"

#include "platform/foundation/NotificationCenter.h"

SVVisualObject::SVVisualObject(const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVMediaObject(document, parent)
{
    m_values.opacityEnvelope = make<SVEnvelope>();
}

SVVisualObject::~SVVisualObject() = default;

const platform::PropertyTable &SVVisualObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVVisualObject>(SVMediaObject::staticPropertyTable())
            .property(QStringLiteral("transforms"), &SVVisualObject::transforms, &SVVisualObject::setTransforms)
            .property(QStringLiteral("syncTransforms"), &SVVisualObject::syncTransforms,
                      &SVVisualObject::setSyncTransforms)
            .property(QStringLiteral("pseudo3DLayer"), &SVVisualObject::pseudo3DLayer,
                      &SVVisualObject::setPseudo3DLayer)
            .property(QStringLiteral("opacityEnvelope"), &SVVisualObject::opacityEnvelope,
                      &SVVisualObject::setOpacityEnvelope)
            .property(QStringLiteral("animations"), &SVVisualObject::animations, &SVVisualObject::setAnimations)
            .readOnly(QStringLiteral("thumbnailImage"), &SVVisualObject::thumbnailImage)
            .build();
    return table;
}

const platform::PropertyTable &SVVisualObject::propertyTable() const
{
    return staticPropertyTable();
}

void SVVisualObject::setTransforms(const std::vector<std::shared_ptr<SVTransform>> &transforms)
{
    genericSetArray(QStringLiteral("transforms"), transforms, m_values.transforms);
}

void SVVisualObject::setSyncTransforms(bool syncTransforms)
{
    genericSet(QStringLiteral("syncTransforms"), syncTransforms, m_values.syncTransforms);
}

void SVVisualObject::setPseudo3DLayer(bool pseudo3DLayer)
{
    genericSet(QStringLiteral("pseudo3DLayer"), pseudo3DLayer, m_values.pseudo3DLayer);
}

void SVVisualObject::setOpacityEnvelope(const std::shared_ptr<SVEnvelope> &envelope)
{
    if (envelope)
        genericSet(QStringLiteral("opacityEnvelope"), envelope, m_values.opacityEnvelope);
}

void SVVisualObject::setAnimations(const std::vector<std::shared_ptr<SVEnvelope>> &animations)
{
    genericSetArray(QStringLiteral("animations"), animations, m_values.animations);
}

std::vector<std::shared_ptr<SVModelObject>> SVVisualObject::childObjects() const
{
    std::vector<std::shared_ptr<SVModelObject>> children(m_values.transforms.begin(), m_values.transforms.end());
    children.push_back(m_values.opacityEnvelope);
    children.insert(children.end(), m_values.animations.begin(), m_values.animations.end());
    return children;
}

void SVVisualObject::updatePseudo3DStack()
{
    if (m_values.pseudo3DLayer)
        platform::NotificationCenter::defaultCenter().post(QString(updatePseudo3DStackNotification), this);
}

void SVVisualObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVMediaObject::setDocument(document);
    for (const auto &child : childObjects()) {
        if (child)
            child->setDocument(document);
    }
}

void SVVisualObject::setParentOfChildObjects()
{
    SVMediaObject::setParentOfChildObjects();
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    for (const auto &child : childObjects()) {
        if (child)
            child->setParent(self);
    }
}

void SVVisualObject::documentWillClose()
{
    for (const auto &child : childObjects()) {
        if (child)
            child->documentWillClose();
    }
    SVMediaObject::documentWillClose();
}

QStringList SVVisualObject::archiveClassChain() const
{
    QStringList chain = SVMediaObject::archiveClassChain();
    if (!chain.contains(QStringLiteral("SVVisualObject")))
        chain.insert(chain.indexOf(QStringLiteral("SVMediaObject")), QStringLiteral("SVVisualObject"));
    return chain;
}

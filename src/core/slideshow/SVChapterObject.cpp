#include "SVChapterObject.h"

SVChapterObject::SVChapterObject(const std::shared_ptr<SVDocument> &document,
                                 const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent)
{
}

SVChapterObject::~SVChapterObject() = default;

bool SVChapterObject::isIncluded(const std::optional<QString> &variant) const
{
    if (!variant || !m_values.included)
        return true;
    return m_values.included->value(*variant, true);
}

void SVChapterObject::setIncluded(bool included, const QString &variant)
{
    if (locked())
        return;
    const bool old = isIncluded(variant);
    if (old == included)
        return;
    publishObjectWillChange();
    if (!m_values.included)
        m_values.included.emplace();
    m_values.included->insert(variant, included);
    registerUndo(QStringLiteral("setIncluded(_:inVariant:)"), [old, variant](SVModelObject &target) {
        static_cast<SVChapterObject &>(target).setIncluded(old, variant);
    });
}

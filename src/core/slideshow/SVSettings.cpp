#include "SVSettings.h"

SVSettings::SVSettings(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent)
{
}

SVSettings::~SVSettings() = default;

const platform::PropertyTable &SVSettings::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVSettings>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("width"), &SVSettings::width, &SVSettings::setWidth)
            .property(QStringLiteral("height"), &SVSettings::height, &SVSettings::setHeight)
            .property(QStringLiteral("playbackVariant"), &SVSettings::playbackVariant, &SVSettings::setPlaybackVariant)
            .build();
    return table;
}

const platform::PropertyTable &SVSettings::propertyTable() const
{
    return staticPropertyTable();
}

void SVSettings::setWidth(qint64 width)
{
    genericSet(QStringLiteral("width"), width, m_values.width);
}

void SVSettings::setHeight(qint64 height)
{
    genericSet(QStringLiteral("height"), height, m_values.height);
}

void SVSettings::setPlaybackVariant(const std::optional<QString> &playbackVariant)
{
    genericSetOptional(QStringLiteral("playbackVariant"), playbackVariant, m_values.playbackVariant);
}

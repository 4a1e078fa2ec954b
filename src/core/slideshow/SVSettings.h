#pragma once

#include "model/SVModelObject.h"

#include <optional>

// The slideshow's settings. For now the stage size and the playback variant in use.
class SVSettings : public SVModelObject {
public:
    struct Values {
        qint64 width = 1920;
        qint64 height = 1080;
        std::optional<QString> playbackVariant;
    };

    SVSettings(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    ~SVSettings() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    qint64 width() const { return m_values.width; }
    void setWidth(qint64 width);
    qint64 height() const { return m_values.height; }
    void setHeight(qint64 height);
    const std::optional<QString> &playbackVariant() const { return m_values.playbackVariant; }
    void setPlaybackVariant(const std::optional<QString> &playbackVariant);

private:
    Values m_values;
};

#pragma once

#include "SVMediaObject.h"
#include "SVTransformsProtocol.h"

#include <QImage>
#include <QLatin1String>
#include <memory>
#include <optional>
#include <vector>

class SVEnvelope;
class SVTransform;

// A layer of a slide: a media object with, for now, only what its transforms rely on: the keyframe
// transform list, the flag that keeps the transforms in step, and the pseudo-3D stack.
class SVVisualObject : public SVMediaObject, public SVTransformsProtocol {
public:
    struct Values {
        std::vector<std::shared_ptr<SVTransform>> transforms;
        bool syncTransforms = false;
        bool pseudo3DLayer = false;
        // What the selection controllers read and write of a layer.
        std::shared_ptr<SVEnvelope> opacityEnvelope;
        std::vector<std::shared_ptr<SVEnvelope>> animations;
    };

    // Posted with the layer as object when a transform of a pseudo-3D layer moved.
    static constexpr QLatin1String updatePseudo3DStackNotification{"SVVisualObject.updatePseudo3DStack"};

    SVVisualObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    ~SVVisualObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    const std::vector<std::shared_ptr<SVTransform>> &transforms() const override { return m_values.transforms; }
    void setTransforms(const std::vector<std::shared_ptr<SVTransform>> &transforms);
    bool syncTransforms() const { return m_values.syncTransforms; }
    void setSyncTransforms(bool syncTransforms);
    bool pseudo3DLayer() const { return m_values.pseudo3DLayer; }
    void setPseudo3DLayer(bool pseudo3DLayer);

    // ---- Opacity, animations and thumbnail ----
    const std::shared_ptr<SVEnvelope> &opacityEnvelope() const { return m_values.opacityEnvelope; }
    void setOpacityEnvelope(const std::shared_ptr<SVEnvelope> &envelope);
    // The first entry is the layer's animation envelope.
    const std::vector<std::shared_ptr<SVEnvelope>> &animations() const { return m_values.animations; }
    void setAnimations(const std::vector<std::shared_ptr<SVEnvelope>> &animations);
    // None while no thumbnail is loaded; not stored.
    const std::optional<QImage> &thumbnailImage() const { return m_thumbnailImage; }
    void setThumbnailImage(std::optional<QImage> image) { m_thumbnailImage = std::move(image); }
    // ---- end ----

    // Posts updatePseudo3DStackNotification on the default centre when the layer is a pseudo-3D layer.
    void updatePseudo3DStack();

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void setParentOfChildObjects() override;
    QStringList archiveClassChain() const override;
    void documentWillClose() override;

private:
    std::vector<std::shared_ptr<SVModelObject>> childObjects() const;

    Values m_values;
    std::optional<QImage> m_thumbnailImage;
};

#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectFields.h"
#include "SVEffectObject.h"
#include "SVMaskType.h"

#include "document/SVMediaFileRef.h"
#include "layers/SVTransformsProtocol.h"
#include "model/SVTransform.h"

#include <QSizeF>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The mask of a layer or a slide: a rectangle, an oval or an image of its own size, soft edge and opacity,
// placed and animated by its own keyframe transforms and weighted over time by the amount envelope.
class SVMaskEffectObject : public SVEffectObject, public SVTransformsProtocol {
public:
    static constexpr SVEffectType effectType = SVEffectType::mask;

    struct Values : EffectValuesProtocol {
        SVMaskType maskType = SVMaskType::rect;
        qint64 width = 0;
        qint64 height = 0;
        double feather = 2.0;
        double opacity = 1.0;
        std::shared_ptr<SVMediaFileRef> fileRef;
    };
    using TransformList = std::vector<std::shared_ptr<SVTransform>>;
    // The keyframes as the roads store them, beside the record.
    struct StoredTransforms {
        TransformList transforms;
    };
    using Fields = SVEffectFields<Values, SVStoredFieldTypesAnd<std::shared_ptr<SVMediaFileRef>>, StoredTransforms>;

    // The stage size a mask takes when it is enabled at size 0 outside a document.
    static constexpr qint64 defaultStageWidth = 3840;
    static constexpr qint64 defaultStageHeight = 2160;

    explicit SVMaskEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                const std::shared_ptr<platform::Object> &parent = {});
    // Always a mask, whatever "type" says; "transforms" is required, and a "maskType" that names no shape
    // fails with the decoder's error.
    explicit SVMaskEffectObject(const platform::StructuredDecoder &decoder);
    // Always a mask; never fails.
    SVMaskEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                       const std::shared_ptr<platform::Object> &parent);
    explicit SVMaskEffectObject(platform::KeyedUnarchiver &coder);

    // "enabled", "amount", "maskType" (a number that names no shape is ignored but on the structured road),
    // "fileRef", "width" and "height" (read as the setters store them), "feather", "opacity", "transforms"
    // (taken whole or not at all). Property lists hold no "type".
    static const Fields &fields();
    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    // Enabling a mask whose width or height is 0 gives it the stage size, each as an undoable change.
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    // The shape's raw value; values outside -1 … 3 are ignored.
    qint64 maskType() const { return m_values.maskType.rawValue(); }
    void setMaskType(qint64 maskType);
    // Never stored below 1.
    qint64 width() const { return m_values.width; }
    void setWidth(qint64 width);
    qint64 height() const { return m_values.height; }
    void setHeight(qint64 height);
    double feather() const { return m_values.feather; }
    void setFeather(double feather);
    double opacity() const { return m_values.opacity; }
    void setOpacity(double opacity);
    std::shared_ptr<SVMediaFileRef> fileRef() const { return m_values.fileRef; }
    void setFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef);

    QSizeF size() const { return QSizeF(double(m_values.width), double(m_values.height)); }
    // The file name of the image: of its original location, else its source, else its working file.
    std::optional<QString> filename() const;

    // The keyframes, start first and finish last.
    const TransformList &transforms() const override { return m_transforms; }
    std::vector<SVTransform::Values> transformValues() const override;
    // The list itself: no lock test, notice, undo or parenting.
    void setStoredTransforms(TransformList transforms) override { m_transforms = std::move(transforms); }

    // The to-many "transforms", announced to observers by index and undoable. A locked mask, an index
    // outside the list (0 … count for inserting) or an empty transform changes nothing.
    qsizetype countOfTransforms() const override { return static_cast<qsizetype>(m_transforms.size()); }
    std::shared_ptr<SVTransform> objectInTransformsAtIndex(qsizetype index) const override;
    void insertObjectInTransforms(const std::shared_ptr<SVTransform> &transform, qsizetype index) override;
    void removeObjectFromTransformsAtIndex(qsizetype index) override;
    void replaceObjectInTransformsAtIndex(qsizetype index, const std::shared_ptr<SVTransform> &transform) override;

    // The flat form older documents kept in the layer: "type" (the shape's raw value, 0 while disabled),
    // "width", "height", "feather", "opacity" (1 minus the opacity), "transforms" and "fileRef".
    platform::PlistDictionary legacyPlist() const;
    // Applies such a form directly to the record, with no notice or undo; the image is read from "fileRef"
    // or, in older files, from "file".
    void readFromLegacyPlist(const platform::PlistDictionary &plist);

    std::vector<std::shared_ptr<SVModelObject>> childObjects() const override;
    // Only the amount envelope is asked.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    // Writes no "type".
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    static TransformList defaultTransforms();
    // Width or height as given, undoable.
    void setSize(qint64 Values::*member, qint64 size);
    void registerMaskUndo(const QString &name, std::function<void(SVMaskEffectObject &)> handler);

    Values m_values;
    TransformList m_transforms = defaultTransforms();
};

#pragma once

#include "SVVisualObject.h"

// A layer without content of its own, written by older versions. Only the reading of such documents
// creates one, and the slide's reader drops it again; its stored form is exactly the visual object's.
class SVTransparentObject : public SVVisualObject {
public:
    SVTransparentObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    explicit SVTransparentObject(const platform::StructuredDecoder &decoder);
    SVTransparentObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                        const std::shared_ptr<platform::Object> &parent);
    explicit SVTransparentObject(platform::KeyedUnarchiver &coder);
    ~SVTransparentObject() override;

    QString legacyClassName() const override { return QStringLiteral("SVTransparentItem"); }
    QStringList archiveClassChain() const override;
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};

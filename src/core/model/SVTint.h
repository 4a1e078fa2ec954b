#pragma once

#include "SVColor.h"

// The tint of the colour-correction effect: a colour that the document upgrade leaves alone.
class SVTint : public SVColor {
public:
    explicit SVTint(double r = 0.0, double g = 0.0, double b = 0.0, double a = 1.0);
    explicit SVTint(const platform::StructuredDecoder &decoder);
    SVTint(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
           const std::shared_ptr<platform::Object> &parent);
    explicit SVTint(platform::KeyedUnarchiver &coder);

    // Equal components and the other object a tint.
    bool isEqual(const platform::Object &other) const override;
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;
    QStringList archiveClassChain() const override;
    // Keyed archives know tints from here on; called by every reader that may meet one.
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};

#pragma once

#include "platform/coding/PlistDictionary.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class SVDocument;
class SVVisualObject;

namespace platform {
class Object;
class StructuredDecoder;
} // namespace platform

// One layer kind as stored documents name it: the names a stored layer may carry, and how a layer of the
// kind is made from each coding road. The kinds live in one table in the .cpp, one line each.
class SVVisualObjectFactory {
public:
    using DecoderMaker = std::function<std::shared_ptr<SVVisualObject>(const platform::StructuredDecoder &)>;
    using PlistMaker = std::function<std::shared_ptr<SVVisualObject>(const platform::PlistDictionary &,
                                                                     const std::shared_ptr<SVDocument> &,
                                                                     const std::shared_ptr<platform::Object> &)>;

    // Whether the readers keep a layer of the kind: the transparent layers of older documents are read,
    // then dropped.
    enum class Reading { keep, drop };

    SVVisualObjectFactory(QStringList storedNames, DecoderMaker fromDecoder, PlistMaker fromPlist, Reading reading);

    // The kind named by a stored class name, for the structured road (text, image, video, map and
    // transparent names, in that order); null for an unknown name.
    static const SVVisualObjectFactory *forStoredName(const QString &name);
    // The same for the property-list road, which knows only image, video and text layers.
    static const SVVisualObjectFactory *forPlistStoredName(const QString &name);

    const QStringList &storedNames() const { return m_storedNames; }
    bool keepsReadObjects() const { return m_reading == Reading::keep; }
    // Throws the decoder's errors.
    std::shared_ptr<SVVisualObject> make(const platform::StructuredDecoder &decoder) const;
    // Null when the kind is not read from property lists.
    std::shared_ptr<SVVisualObject> make(const platform::PlistDictionary &plist,
                                         const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<platform::Object> &parent) const;

private:
    QStringList m_storedNames;
    DecoderMaker m_fromDecoder;
    PlistMaker m_fromPlist;
    Reading m_reading;
};

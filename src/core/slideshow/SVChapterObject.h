#pragma once

#include "model/SVModelObject.h"

#include <QMap>
#include <optional>

// A chapter mark: starts at the slide that holds it. For now only its membership in playback variants.
class SVChapterObject : public SVModelObject {
public:
    struct Values {
        // Variant name -> included; a variant without an entry includes the chapter.
        std::optional<QMap<QString, bool>> included;
    };

    SVChapterObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    ~SVChapterObject() override;

    bool isIncluded(const std::optional<QString> &variant) const;
    // With its own undo step; entries are never removed, so including again stores an explicit true.
    void setIncluded(bool included, const QString &variant);

private:
    Values m_values;
};

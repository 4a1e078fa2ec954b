#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Subject.h"
#include "platform/mediabrowser/Object.h"

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <optional>

class SVSettings;
class SVSnippetInfo;

// Which visual snippets the browser offers for the slideshow being edited, and in which order. A snippet is
// enabled when its stage has exactly the shared stage size's aspect ratio, or when it is universal; of a
// group of variants only the enabled ones are listed, or, when none is, the variants nearest in aspect
// ratio, disabled. The shared stage size is one process-wide value written on the main thread (the snippets
// controller does so for the front slideshow); every filter, visual snippet object and container follows
// its notification.
//
// Sizes that are zero, negative, not finite or too large for 64-bit products match nothing and key 0.
class SVVisualSnippetFilter : public platform::mediabrowser::FolderFilter {
public:
    // "SVVisualSnippetFolderContainer.didChangeStageSize", posted on the default centre with no object.
    static const QString didChangeStageSizeNotification;
    // The resource of group IDs of snippets made before snippets carried one: identifier -> group ID.
    static const QString legacyGroupIDsResource;

    // 3840 x 2160 until first written. Main thread.
    static QSizeF stageSize();
    // Posts the notification, synchronously, only when the width or the height differs.
    static void setStageSize(QSizeF size);

    SVVisualSnippetFilter();
    ~SVVisualSnippetFilter() override;

    SVVisualSnippetFilter(const SVVisualSnippetFilter &) = delete;
    SVVisualSnippetFilter &operator=(const SVVisualSnippetFilter &) = delete;

    // This filter's stage size, following the shared one.
    QSizeF filterStageSize() const { return m_stageSize; }
    void setFilterStageSize(QSizeF size);
    platform::Subject<QSizeF> &stageSizePublisher() { return m_stageSizeChanged; }

    const QHash<QString, QString> &legacyGroupIDs() const { return m_legacyGroupIDs; }
    void setLegacyGroupIDs(QHash<QString, QString> table) { m_legacyGroupIDs = std::move(table); }
    // The table of a property list file; empty when it is missing, unreadable or not strings to strings.
    static QHash<QString, QString> readLegacyGroupIDs(const QString &path);

    // The enabled test for the snippet package at the URL against the shared stage size; a package whose
    // settings cannot be read matches.
    static bool isEnabled(const QUrl &packageURL);
    static bool aspectRatioMatches(const QUrl &packageURL);
    // The same for settings read already (null: unreadable, so it matches).
    static bool aspectRatioMatches(const SVSettings *settings);

    // The aspect ratio as an integer: width / height x 100, cut toward zero; 0 for sizes without one.
    static qint64 stageSizeKey(double width, double height);
    qint64 stageSizeKey(const SVSettings &settings) const;
    qint64 stageSizeKey() const;
    QString groupID(const SVSnippetInfo &info) const;
    // The key of `sizes` nearest to the target (ties: the smaller key); 0 for no keys.
    static qint64 closestSizeKey(qint64 target, const std::map<qint64, bool> &sizes);

    using LookupTable = QHash<QString, bool>;
    LookupTable buildLookupTable(const std::vector<std::shared_ptr<platform::mediabrowser::Object>> &objects) const;
    static bool isIncluded(const platform::mediabrowser::Object &object, const LookupTable &table);

    // `never`: sort priority, higher first; `rating`: the rating, reversed for the descending direction;
    // any other: none.
    std::optional<Comparator> objectComparator() const override;
    static bool compareSortPriority(const platform::mediabrowser::Object &first,
                                    const platform::mediabrowser::Object &second);
    // Drops the objects the lookup table excludes, then sorts the rest.
    void sort(std::vector<std::shared_ptr<platform::mediabrowser::Object>> &objects) const override;

private:
    QSizeF m_stageSize;
    QHash<QString, QString> m_legacyGroupIDs;
    platform::Subject<QSizeF> m_stageSizeChanged;
    platform::NotificationCenter::Token m_observer;
};

#pragma once

#include "model/SVModelInfoProtocol.h"
#include "model/SVModelObject.h"
#include "text/SVAttributedString.h"

#include <QLatin1String>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class SVColor;

// A chapter mark: the chapter starts at the slide that holds it and runs up to the slide before the next
// slide with a chapter mark, or to the last slide. It carries the name and colour the storyboard shows, its
// folding there, notes, a loop flag for playback and a switch per playback variant.
class SVChapterObject : public SVModelObject, public SVModelInfoProtocol {
public:
    struct Values {
        bool expanded = false;
        QString name = defaultName();
        // A child of the chapter while set; copies of the record share it.
        std::shared_ptr<SVColor> color;
        std::optional<SVAttributedString> notes;
        bool loops = false;
        // Variant name -> included; a missing dictionary or entry means included.
        std::optional<QMap<QString, bool>> included;

        // True without a variant, and for a variant without an entry.
        bool isIncluded(const std::optional<QString> &variant) const
        {
            return !variant || !included || included->value(*variant, true);
        }

        // By name and colour only.
        bool operator==(const Values &other) const;
    };

    enum class Key { expanded, name, color, notes, loops, included };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    // Posted asynchronously on the main queue with the chapter as object.
    static constexpr QLatin1String didToggle{"SVChapterObject.didToggle"};
    static constexpr QLatin1String didChangeColor{"SVChapterObject.didChangeColor"};
    // Posted at once, with no object, when a chapter name changed: every chapter-name text token renders again.
    static constexpr QLatin1String chapterNameTokensInvalidate{"SVTextTokenObserverSlideshowChapterName.invalidate"};

    // The localized "New Chapter".
    static QString defaultName();

    SVChapterObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    // Structured road; a mistyped entry fails with the decoder's error.
    explicit SVChapterObject(const platform::StructuredDecoder &decoder);
    // Property-list road; never fails: mistyped entries keep their defaults. No "loops", no "included".
    SVChapterObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                    const std::shared_ptr<platform::Object> &parent);
    // Keyed-archive road; no "loops", no "included".
    explicit SVChapterObject(platform::KeyedUnarchiver &coder);
    ~SVChapterObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // The whole record, written as it is: no notice, undo or side effect.
    const Values &values() const { return m_values; }
    void setValues(Values values) { m_values = std::move(values); }

    // Every setter is undoable and ignored on a locked chapter or for an equal value.
    bool expanded() const { return m_values.expanded; }
    // Posts didToggle after a change.
    void setExpanded(bool expanded);
    const QString &name() const { return m_values.name; }
    // Invalidates the chapter-name text tokens after a change.
    void setName(const QString &name);
    const std::shared_ptr<SVColor> &color() const { return m_values.color; }
    // Colours compare by their components; posts didChangeColor after a change.
    void setColor(const std::shared_ptr<SVColor> &color);
    const std::optional<SVAttributedString> &notes() const { return m_values.notes; }
    void setNotes(const std::optional<SVAttributedString> &notes);
    bool loops() const { return m_values.loops; }
    void setLoops(bool loops);

    // True without a variant, and for a variant without an entry.
    bool isIncluded(const std::optional<QString> &variant) const;
    // With its own undo step; entries are never removed, so including again stores an explicit true.
    void setIncluded(bool included, const QString &variant);
    const std::optional<QMap<QString, bool>> &included() const { return m_values.included; }

    // The slide range, computed at each call from the document's slides in order.
    std::optional<qsizetype> startIndex() const;
    // Without a later chapter, the document's last slide.
    std::optional<qsizetype> endIndex() const;
    std::optional<std::pair<qsizetype, qsizetype>> indexes() const;
    std::optional<qsizetype> length() const;

    // The position among the document's chapters in slide order; none outside a document.
    std::optional<qint64> index() const override;
    QString description() const override;

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    // Only a slide or nothing; any other parent is refused with an Error (inconsistentState).
    void setParent(const std::shared_ptr<platform::Object> &parent) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    static void registerArchiveClass();
    // Upgrades the colour.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;

    // By name and colour only. Not the object equality (isEqual stays identity), so that a slide's setter
    // still takes a new chapter that happens to carry the same name.
    bool operator==(const SVChapterObject &other) const { return m_values == other.m_values; }

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    // The slide holding this chapter and its index, while both exist.
    std::optional<qsizetype> parentSlideIndex() const;

    Values m_values;
};

#pragma once

#include "model/SVModelObject.h"

#include <memory>
#include <optional>
#include <vector>

class SVAudioObject;
class SVChapterObject;
class SVTransitionObject;
class SVVisualObject;

// A slide: its layers, its audio items, the transition into it and the chapter mark that starts at it, its
// duration and how it advances. The slideshow controller keeps the prev/succ links and the cached index.
class SVSlideObject : public SVModelObject {
public:
    enum class ContinueType : int { slideDuration = 0, userEvent = 1, audioMarker = 2, networkEvent = 3 };

    struct Values {
        double duration = 5.0;
        ContinueType continueType = ContinueType::slideDuration;
        // Whether the slide's layers move over its time.
        bool animated = true;
        std::vector<std::shared_ptr<SVVisualObject>> visualObjects;
        std::vector<std::shared_ptr<SVAudioObject>> audioObjects;
        std::shared_ptr<SVTransitionObject> transitionObject;
        std::shared_ptr<SVChapterObject> chapterObject;
    };

    SVSlideObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    ~SVSlideObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // The default slide duration from the preferences, clamped to 0.5 … 60 s; 8 s when unset.
    static double defaultDuration();

    double duration() const { return m_values.duration; }
    void setDuration(double duration);
    bool animated() const { return m_values.animated; }
    void setAnimated(bool animated);
    ContinueType continueType() const { return m_values.continueType; }
    void setContinueType(ContinueType continueType);
    const std::vector<std::shared_ptr<SVVisualObject>> &visualObjects() const { return m_values.visualObjects; }
    void setVisualObjects(const std::vector<std::shared_ptr<SVVisualObject>> &visualObjects);
    const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects() const { return m_values.audioObjects; }
    void setAudioObjects(const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects);
    // Always present.
    const std::shared_ptr<SVTransitionObject> &transitionObject() const { return m_values.transitionObject; }
    void setTransitionObject(const std::shared_ptr<SVTransitionObject> &transitionObject);
    const std::shared_ptr<SVChapterObject> &chapterObject() const { return m_values.chapterObject; }
    void setChapterObject(const std::shared_ptr<SVChapterObject> &chapterObject);
    // The slide's own chapter mark, else that of the nearest earlier slide.
    std::shared_ptr<SVChapterObject> currentChapter() const;

    // For a slide that advances at an audio marker, the span between its checkpoints; else its duration.
    double effectiveDuration() const;

    std::shared_ptr<SVSlideObject> prev() const { return m_prev.lock(); }
    void setPrev(const std::shared_ptr<SVSlideObject> &prev) { m_prev = prev; }
    std::shared_ptr<SVSlideObject> succ() const { return m_succ.lock(); }
    void setSucc(const std::shared_ptr<SVSlideObject> &succ) { m_succ = succ; }

    std::optional<qsizetype> index() const { return m_cachedIndex; }
    // Stores the index and numbers every following slide on from it.
    void updateCachedIndex(qsizetype index);

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;

private:
    std::vector<std::shared_ptr<SVModelObject>> childObjects() const;

    Values m_values;
    std::weak_ptr<SVSlideObject> m_prev;
    std::weak_ptr<SVSlideObject> m_succ;
    std::optional<qsizetype> m_cachedIndex;
};

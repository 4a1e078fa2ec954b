#include "SVSlideObject.h"

#include "SVAudioObject.h"
#include "SVChapterObject.h"
#include "SVTransitionObject.h"

#include "document/SVDocument.h"
#include "layers/SVVisualObject.h"

#include "platform/foundation/UserDefaults.h"

#include <algorithm>

SVSlideObject::SVSlideObject(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent)
{
    m_values.transitionObject = std::make_shared<SVTransitionObject>(document, nullptr);
}

SVSlideObject::~SVSlideObject() = default;

const platform::PropertyTable &SVSlideObject::staticPropertyTable()
{
    using T = SVSlideObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<T>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("duration"), &T::duration, &T::setDuration)
            .property(QStringLiteral("animated"), &T::animated, &T::setAnimated)
            .property(QStringLiteral("continueType"), &T::continueType, &T::setContinueType)
            .property(QStringLiteral("visualObjects"), &T::visualObjects, &T::setVisualObjects)
            .property(QStringLiteral("audioObjects"), &T::audioObjects, &T::setAudioObjects)
            .property(QStringLiteral("transitionObject"), &T::transitionObject, &T::setTransitionObject)
            .property(QStringLiteral("chapterObject"), &T::chapterObject, &T::setChapterObject)
            .build();
    return table;
}

const platform::PropertyTable &SVSlideObject::propertyTable() const
{
    return staticPropertyTable();
}

double SVSlideObject::defaultDuration()
{
    const QVariant stored = platform::prefs().value(prefsKey<SVSlideObject>(QStringLiteral("duration")));
    bool isNumber = false;
    const double seconds = stored.toDouble(&isNumber);
    if (!stored.isValid() || !isNumber)
        return 8.0;
    return std::clamp(seconds, 0.5, 60.0);
}

void SVSlideObject::setAnimated(bool animated)
{
    genericSet(QStringLiteral("animated"), animated, m_values.animated,
               {UpdateOptions::previewImage, UpdateOptions::previewFile});
}

void SVSlideObject::setDuration(double duration)
{
    genericSet(QStringLiteral("duration"), duration, m_values.duration);
}

void SVSlideObject::setContinueType(ContinueType continueType)
{
    genericSet(QStringLiteral("continueType"), continueType, m_values.continueType);
}

void SVSlideObject::setVisualObjects(const std::vector<std::shared_ptr<SVVisualObject>> &visualObjects)
{
    genericSetArray(QStringLiteral("visualObjects"), visualObjects, m_values.visualObjects);
}

void SVSlideObject::setAudioObjects(const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects)
{
    genericSetArray(QStringLiteral("audioObjects"), audioObjects, m_values.audioObjects);
}

void SVSlideObject::setTransitionObject(const std::shared_ptr<SVTransitionObject> &transitionObject)
{
    if (transitionObject)
        genericSet(QStringLiteral("transitionObject"), transitionObject, m_values.transitionObject);
}

void SVSlideObject::setChapterObject(const std::shared_ptr<SVChapterObject> &chapterObject)
{
    genericSetOptional(QStringLiteral("chapterObject"), chapterObject, m_values.chapterObject);
}

std::shared_ptr<SVChapterObject> SVSlideObject::currentChapter() const
{
    if (m_values.chapterObject)
        return m_values.chapterObject;
    for (auto slide = prev(); slide; slide = slide->prev()) {
        if (slide->chapterObject())
            return slide->chapterObject();
    }
    return nullptr;
}

double SVSlideObject::effectiveDuration() const
{
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc || m_values.continueType != ContinueType::audioMarker || !m_cachedIndex)
        return m_values.duration;
    const SVCheckpointTimes &times = doc->checkpointTimes();
    const qsizetype own = *m_cachedIndex;
    if (own < 0 || own + 1 >= static_cast<qsizetype>(times.size()))
        return m_values.duration;
    return times[own + 1].time - times[own].time;
}

void SVSlideObject::updateCachedIndex(qsizetype index)
{
    m_cachedIndex = index;
    for (auto slide = succ(); slide; slide = slide->succ())
        slide->m_cachedIndex = ++index;
}

std::vector<std::shared_ptr<SVModelObject>> SVSlideObject::childObjects() const
{
    std::vector<std::shared_ptr<SVModelObject>> children(m_values.visualObjects.begin(), m_values.visualObjects.end());
    children.insert(children.end(), m_values.audioObjects.begin(), m_values.audioObjects.end());
    children.push_back(m_values.transitionObject);
    children.push_back(m_values.chapterObject);
    return children;
}

void SVSlideObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVModelObject::setDocument(document);
    for (const auto &child : childObjects()) {
        if (child)
            child->setDocument(document);
    }
}

void SVSlideObject::setParentOfChildObjects()
{
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    for (const auto &child : childObjects()) {
        if (child)
            child->setParent(self);
    }
}

void SVSlideObject::documentWillClose()
{
    for (const auto &child : childObjects()) {
        if (child)
            child->documentWillClose();
    }
    SVModelObject::documentWillClose();
}

#include "SlideTestSupport.h"

#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "model/SVColor.h"
#include "model/SVPoint.h"
#include "slideshow/SVSettings.h"

#include "support/StoredForms.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<SVModelObject> storedSlide()
{
    auto slide = SVModelObject::make<SVSlideObject>();
    slide->setContinueType(SVSlideObject::ContinueType::networkEvent);
    slide->setDuration(6.25);
    slide->setAnimated(false);
    slide->setTransient(true);
    slide->setSuppressWarnings(true);
    slide->setShowForegroundLayer(false);
    slide->setName(QStringLiteral("Harbour"));
    slide->setNotes(SVAttributedString(QStringLiteral("Mention the boats")));
    slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::push, 1.5, 90.0));
    slide->setChapterObject(SVModelObject::make<SVChapterObject>(std::shared_ptr<SVDocument>(), nullptr));
    slide->insertObjectInVisualObjects(
        SVModelObject::make<SVImageObject>(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>()), 0);
    slide->insertObjectInAudioObjects(
        SVModelObject::make<SVAudioObject>(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>()), 0);
    slide->effectSepia()->setEnabled(true);
    return slide;
}

// A layer whose effects hold values of every stored type away from their defaults.
std::shared_ptr<SVModelObject> storedLayerEffects()
{
    auto image = SVModelObject::make<SVImageObject>(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>());
    image->effectBlur()->setEnabled(true);
    image->effectBlur()->setRadius(12.5);
    image->effectStroke()->setWidth(3.0);
    image->effectStroke()->setPlacement(1);
    image->effectStroke()->setColor(SVModelObject::make<SVColor>(0.2, 0.4, 0.6, 0.8));
    image->effectBackground()->setShape(2);
    image->effectBackground()->setArrowVector(SVModelObject::make<SVPoint>(-40.0, 25.0));
    return image;
}

std::shared_ptr<SVModelObject> storedTransition()
{
    return SVModelObject::make<SVTransitionObject>(SVTransitionType::circularWipe, 2.25, 45.0, 0.3);
}

std::shared_ptr<SVModelObject> storedAudio()
{
    auto audio = SVModelObject::make<SVAudioObject>(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>());
    audio->setVolume(0.4);
    audio->setDuckingEnabled(true);
    audio->setDuckingFactor(0.25);
    audio->setFadeinAutomatic(false);
    audio->setFadeinDuration(2.5);
    audio->setLoops(true);
    audio->setName(QStringLiteral("Tide"));
    audio->setArtists({QStringLiteral("Gulls"), QStringLiteral("Waves")});
    audio->setTag(7);
    return audio;
}

std::shared_ptr<SVModelObject> storedSettings()
{
    auto settings = SVModelObject::make<SVSettings>(nullptr);
    settings->setWidth(1920);
    settings->setHeight(1080);
    settings->setLoops(true);
    settings->setTitle(QStringLiteral("Coast"));
    settings->setBackgroundOpacity(0.75);
    settings->setMutedAudioTracks({2});
    settings->setWatermarkString(QStringLiteral("draft"));
    settings->setDisplayInfo(true);
    return settings;
}

// Every written form of the settings counts as a new revision of the snippet.
QString nextSnippetRevision(QString text)
{
    static const QRegularExpression revision(QStringLiteral("(<key>revision</key>\\s*<integer>)(\\d+)(</integer>)"));
    const QRegularExpressionMatch match = revision.match(text);
    if (match.hasMatch())
        text.replace(match.capturedStart(2), match.capturedLength(2), QString::number(match.captured(2).toLongLong() + 1));
    return text;
}

const std::vector<storedforms::Case> &cases()
{
    static const std::vector<storedforms::Case> all{
        {"slide", storedSlide, storedforms::roadsOf<SVSlideObject>(QStringLiteral("SVSlideObject"))},
        {"layerEffects", storedLayerEffects, storedforms::roadsOf<SVImageObject>(QStringLiteral("SVImageObject"))},
        {"transition", storedTransition, storedforms::roadsOf<SVTransitionObject>(QStringLiteral("SVTransitionObject"))},
        {"audio", storedAudio, storedforms::roadsOf<SVAudioObject>(QStringLiteral("SVAudioObject"))},
        {"settings", storedSettings, storedforms::roadsOf<SVSettings>(std::nullopt), nextSnippetRevision},
    };
    return all;
}

class StoredFormTest : public SlideTest {
protected:
    void SetUp() override
    {
        SlideTest::SetUp();
        SVImageObject::registerArchiveClass();
        SVAudioObject::registerArchiveClass();
    }
};

} // namespace

// Files written by an earlier build read back and are written again byte for byte where the road keeps
// identities and writing changes nothing.
TEST_F(StoredFormTest, OlderStoredFormsReadAndWriteBackUnchanged)
{
    for (const storedforms::Case &storedCase : cases()) {
        for (const storedforms::Road &road : storedCase.roads) {
            SCOPED_TRACE(storedforms::fixturePath(storedCase, road).toStdString());
            const std::optional<QByteArray> stored = storedforms::fixture(storedCase, road);
            ASSERT_TRUE(stored && !stored->isEmpty());
            storedforms::expectRewriteKeeps(storedCase, road, *stored);
        }
    }
}

// The objects the fixtures were made of, on today's roads: once read back, their forms are stable.
TEST_F(StoredFormTest, TodaysStoredFormsReadAndWriteBackUnchanged)
{
    for (const storedforms::Case &storedCase : cases()) {
        const std::shared_ptr<SVModelObject> object = storedCase.make();
        for (const storedforms::Road &road : storedCase.roads) {
            SCOPED_TRACE(std::string(storedCase.name) + "." + road.suffix);
            storedforms::expectRewriteKeeps(storedCase, road, road.rewrite(road.write(object)));
        }
    }
}

/*
 * Builds slides, layers, transitions, audio objects and settings filled with chosen values and
 * checks that their stored forms come through reading and writing unchanged. The builder functions
 * supply the objects, and cases() ties each builder to a name, to the roads it is written by and,
 * for settings, to a text adjustment. One test rewrites stored fixtures, one does the same with
 * freshly built objects, and one reads settings out of a package folder. Fixtures are looked up by
 * case and road, so a case's name, its builder and its stored files have to be changed together.
 */
#include "SlideTestSupport.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVTransparentObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVAudioMarker.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include "support/StoredForms.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace stored_form_tests {

namespace {

// Fills a slide's own values and gives it children of several kinds: a transition, a chapter, a
// visual object, an audio object and an enabled effect. A single form thereby covers nested
// objects as well as plain values.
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
    // Comes after the slide's duration is set, because a slide cuts the transition it takes to its
    // own length. Here 1.5 fits within 6.25 and is kept.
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
    // The blur is the one effect switched on explicitly. The stroke and the background get values
    // without a call to setEnabled.
    image->effectBlur()->setEnabled(true);
    image->effectBlur()->setRadius(12.5);
    image->effectStroke()->setWidth(3.0);
    image->effectStroke()->setPlacement(1);
    image->effectStroke()->setColor(SVModelObject::make<SVColor>(0.2, 0.4, 0.6, 0.8));
    image->effectBackground()->setShape(2);
    image->effectBackground()->setArrowVector(SVModelObject::make<SVPoint>(-40.0, 25.0));
    return image;
}

// The values every layer kind shares, away from their defaults: visual and placeholder values, keyframes,
// envelopes, smart group, metadata and an effect.
template <class T> std::shared_ptr<T> storedLayer()
{
    // T has to be a layer class that can be made from a null document and a null object. The
    // result keeps the type T, so that the builders below can go on with setters of their own
    // layer kind.
    auto layer = SVModelObject::make<T>(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>());
    layer->setOpacityEnvelope(SVModelObject::make<SVEnvelope>(0.5, 1.0, 2.0, 3.5));
    layer->setHidden(true);
    layer->setMirrored(true);
    layer->setPseudo3DLayer(true);
    layer->setPseudo3DFactor(2.5);
    layer->setMetadata(
        platform::PlistDictionary{{QStringLiteral("camera"), platform::PlistValue(QStringLiteral("Kite"))}});
    // The three transforms differ from one another in every number, so entries that change places
    // or fields that are mixed up alter the written form.
    layer->setTransforms({SVModelObject::make<SVTransform>(SVModelObject::make<SVPoint>(0.25, -0.5), 1.5, 10.0),
                          SVModelObject::make<SVTransform>(SVModelObject::make<SVPoint>(-0.125, 0.75), 2.0, -5.0),
                          SVModelObject::make<SVTransform>(SVModelObject::make<SVPoint>(0.5, 0.5), 0.75, 0.0)});
    layer->setAnimations({SVModelObject::make<SVEnvelope>(0.0, 0.5, 1.5, 2.0), SVEnvelope::box()});
    // The lambda starts from the layer's present placeholder values and changes some of them.
    // Fields not named here keep what the layer had, which a freshly made record would not
    // guarantee.
    layer->setPlaceholderValues([&] {
        SVVisualObject::PlaceholderValues placeholder = layer->placeholderValues();
        placeholder.isPlaceholder = true;
        placeholder.applyPlaceholderStyle = true;
        placeholder.placeholderReplaceCount = 3;
        placeholder.fileReplaceBehavior = SVVisualObject::FileReplaceBehavior::fitMask;
        placeholder.initialPlaceholderSize = QSizeF(640.0, 480.0);
        placeholder.initialPlaceholderTransforms = {
            SVModelObject::make<SVTransform>(SVModelObject::make<SVPoint>(0.1, 0.2), 1.25, 30.0)};
        return placeholder;
    }());
    // Other layers only: the archive road gives the layer a new identity, which a list naming it would not share.
    layer->setSmartGroupUUIDs({QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                               QStringLiteral("0B5E2D1C-3A4F-4E6B-9C8D-7F1A2B3C4D5E")});
    layer->effectVignette()->setEnabled(true);
    layer->setLifetime(3);
    layer->setTag(20);
    return layer;
}

// Adds the image's own values to those shared by the layers. The effects of an image are covered
// by storedLayerEffects, which writes by the same roads under another case name.
std::shared_ptr<SVModelObject> storedImage()
{
    auto image = storedLayer<SVImageObject>();
    image->setDeflickerMode(2);
    image->setDeflickerBlur(0.375);
    image->setImagePOI(QPointF(0.25, 0.625));
    return image;
}

// Adds playback and sound values to the shared ones. The marker at 2.75 lies between the in point
// 1.25 and the out point 8.5.
std::shared_ptr<SVModelObject> storedVideo()
{
    auto video = storedLayer<SVVideoObject>();
    video->setVolume(0.6);
    video->setDuckingEnabled(true);
    video->setDuckingFactor(0.3);
    video->setFadeinOffset(0.5);
    video->setInPoint(1.25);
    video->setOutPoint(8.5);
    video->setPlaybackSpeed(1.5);
    video->setLoops(true);
    // The marker is added to a local copy of the sound record, so it reaches the video only
    // through setAudioValues. Starting from the present record keeps its other values.
    SVVideoObject::AudioValues sound = video->audioValues();
    sound.audioMarkers.push_back(SVModelObject::make<SVAudioMarker>(2.75, true, QStringLiteral("Splash")));
    video->setAudioValues(sound);
    // Storing the record attaches nothing; a reader attaches the marker it reads.
    video->setParentOfChildObjects();
    return video;
}

// Adds an attributed text and an explicit width to the shared layer values.
std::shared_ptr<SVModelObject> storedText()
{
    auto text = storedLayer<SVTextObject>();
    text->setText(SVAttributedString(QStringLiteral("Low tide at noon")));
    text->setWidth(420.0);
    return text;
}

// Fills the map's source, bounds, route, line, waypoint, route head and cloud values on top of the
// shared ones. Most numbers are distinct, so that a value written under a neighbour's key is
// likely to show.
std::shared_ptr<SVModelObject> storedMap()
{
    auto map = storedLayer<SVMapObject>();
    map->setSourceType(1);
    map->setMapType(2);
    map->setShowPOI(true);
    map->setZoomRange(4.5);
    // Each minimum lies below its maximum, giving spans of 8000 and 5000. The unequal spans keep
    // the two axes apart.
    map->setMinX(1000.0);
    map->setMaxX(9000.0);
    map->setMinY(2000.0);
    map->setMaxY(7000.0);
    // The two points complement each other: start has a name but leaves altitude and opacity as
    // RoutePoint makes them, while end sets those two and has no name assigned. The form thus
    // covers filled and untouched fields.
    SVMapObject::RoutePoint start;
    start.latitude = 54.5;
    start.longitude = 10.25;
    start.waypointName = QStringLiteral("Pier");
    SVMapObject::RoutePoint end;
    end.latitude = 54.75;
    end.longitude = 10.5;
    end.altitude = 12.0;
    end.opacity = 0.5;
    map->setPoints(SVMapObject::RoutePoints{start, end});
    // The same start point stands in both lists, so the locations hold one entry and the route
    // two. Lists stored under each other's key would differ in length.
    map->setLocations(SVMapObject::RoutePoints{start});
    map->setInPoint(0.125);
    map->setOutPoint(0.875);
    map->setRenderBeforeInPoint(true);
    map->setOpacityBeforeInPoint(0.5);
    map->setLineStyle(2);
    map->setLineColor(SVModelObject::make<SVColor>(0.1, 0.2, 0.3, 1.0));
    map->setLineWidth(8.0);
    map->setWaypointColor(SVModelObject::make<SVColor>(0.9, 0.8, 0.7, 1.0));
    map->setWaypointStrokeColor(SVModelObject::make<SVColor>(0.0, 0.5, 0.0, 0.5));
    map->setWaypointWidth(24.0);
    map->setWaypointStrokeWidth(2.0);
    map->setAnimationSpeed(SVModelObject::make<SVEnvelope>(0.0, 0.25, 0.75, 1.0));
    map->setRouteHeadName(QStringLiteral("boat"));
    map->setRouteHeadSize(48.0);
    map->setRouteHeadScale(1.25);
    map->setRouteHeadRotates(false);
    map->setRouteHeadFlips(true);
    map->setRouteHeadTinted(false);
    map->setRouteHeadTintColor(SVModelObject::make<SVColor>(1.0, 1.0, 0.0, 1.0));
    map->setCloudAltitude1(800.0);
    map->setCloudWindSpeed1(SVModelObject::make<SVPoint>(3.0, -1.0));
    map->setCloudAltitude2(1500.0);
    map->setCloudWindSpeed2(SVModelObject::make<SVPoint>(-2.0, 0.5));
    return map;
}

// Adds nothing of its own, so the values shared by the layers are the whole content of this case.
std::shared_ptr<SVModelObject> storedTransparent()
{
    return storedLayer<SVTransparentObject>();
}

// The numbers are duration 2.25, angle 45 and softness 0.3, in constructor order. Amount,
// direction, option and colour are left to the constructor.
std::shared_ptr<SVModelObject> storedTransition()
{
    return SVModelObject::make<SVTransitionObject>(SVTransitionType::circularWipe, 2.25, 45.0, 0.3);
}

// Builds an audio object outside a slide. The automatic fade-in is switched off beside the
// explicit duration of 2.5, so both values are given.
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

// Sets a handful of values and leaves the rest as a new SVSettings has them. The form therefore
// also covers untouched settings, which storedSettingsEveryValue does not.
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

// Settings with every stored value away from its default, the file references, guides and snippet
// values included.
std::shared_ptr<SVModelObject> storedSettingsEveryValue()
{
    auto settings = SVModelObject::make<SVSettings>(nullptr);
    settings->setInitialized(true);
    settings->setIdentifier(QStringLiteral("com.halvorn.slidovia.7D1B2C3A-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    settings->setWidth(1280);
    settings->setHeight(960);
    settings->setLoops(true);
    settings->setPlaybackVariant(QStringLiteral("B"));
    settings->setResizeBehavior(static_cast<qint64>(SVSettings::ResizeBehavior::letterbox));
    settings->setBackgroundColor(SVModelObject::make<SVColor>(0.25, 0.5, 0.75, 0.875));
    // The background reference carries three locations, while the foreground one below has its
    // first location and two empty optionals. Present and absent locations are both stored this
    // way.
    settings->setBackgroundFile(std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{
        QUrl(QStringLiteral("file:///media/shows/sand.jpg")), QUrl(QStringLiteral("file:///media/import/sand.jpg")),
        QUrl(QStringLiteral("file:///media/source/sand.jpg")), false}));
    settings->setBackgroundTransform(SVModelObject::make<SVTransform>(0.125, -0.25, 1.5, 12.0));
    settings->setBackgroundOpacity(0.625);
    settings->setBackgroundLocked(true);
    settings->setBackgroundHidden(true);
    settings->setForegroundFile(std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{
        QUrl(QStringLiteral("file:///media/shows/frame.png")), std::nullopt, std::nullopt, false}));
    settings->setForegroundTransform(SVModelObject::make<SVTransform>(-0.5, 0.375, 0.75, -30.0));
    settings->setForegroundOpacity(0.5);
    settings->setForegroundLocked(true);
    settings->setForegroundHidden(true);
    settings->setCameraLayerVisible(true);
    // Both lengths have a fraction that a double holds exactly, so a road that rounds sizes to
    // whole numbers changes the form.
    settings->setCameraLayerSize(QSizeF(1280.5, 720.25));
    settings->setCameraLayerTransform(SVModelObject::make<SVTransform>(0.3, 0.4, 0.5, 45.0));
    // Changed in place: a new effect of the same kind counts as equal to the one there and is not taken.
    const std::shared_ptr<SVStrokeEffectObject> stroke = settings->cameraLayerStrokeEffect();
    stroke->setEnabled(true);
    stroke->setWidth(6.5);
    stroke->setPlacement(2);
    stroke->setColor(SVModelObject::make<SVColor>(1.0, 0.5, 0.0, 1.0));
    const std::shared_ptr<SVShadowEffectObject> shadow = settings->cameraLayerShadowEffect();
    shadow->setEnabled(true);
    shadow->setBlurRadius(9.0);
    shadow->setOffset(SVModelObject::make<SVPoint>(4.0, -3.0));
    settings->setTitle(QStringLiteral("Coast"));
    settings->setSubtitle(QStringLiteral("Two days north"));
    settings->setNotes(QStringLiteral("Ferry at eight"));
    settings->setAuthor(QStringLiteral("Ada Quill"));
    settings->setOrganization(QStringLiteral("Tern Club"));
    settings->setCopyright(QStringLiteral("2026 Ada Quill"));
    settings->setUrl(QStringLiteral("https://tern.example/coast"));
    settings->setEmail(QStringLiteral("ada@tern.example"));
    settings->setMutedAudioTracks({10, 30});
    settings->setWatermarkString(QStringLiteral("proof"));
    settings->setDisplayInfo(true);
    // Two guides on one side and one on the other keep the lists apart by length. The negative
    // position of the vertical guide covers the sign.
    settings->setCustomHorizontalGuides(
        {SVModelObject::make<SVCustomGuide>(120.0), SVModelObject::make<SVCustomGuide>(480.5)});
    settings->setCustomVerticalGuides({SVModelObject::make<SVCustomGuide>(-64.0)});
    // The snippet values are collected in a plain record and handed over in one call, after which
    // the settings take the finished object.
    SVSnippetInfo::Values snippet;
    snippet.identifier = QStringLiteral("coast-snippet");
    snippet.groupID = QStringLiteral("travel");
    snippet.revision = 41;
    snippet.minimumApplicationVersion = 3;
    snippet.installationPath = QStringLiteral("Snippets/Coast");
    // The German name holds a letter outside ASCII, so a road that mishandles text encoding shows
    // up here.
    snippet.displayNames = {{QStringLiteral("en"), QStringLiteral("Coast")},
                            {QStringLiteral("de"), QStringLiteral("Küste")}};
    snippet.universal = true;
    snippet.sortPriority = 5;
    snippet.creatorURL = QStringLiteral("https://tern.example");
    snippet.sourceURL = QStringLiteral("https://tern.example/coast.zip");
    auto info = SVModelObject::make<SVSnippetInfo>();
    info->setValues(snippet);
    settings->setSnippetInfo(info);
    return settings;
}

// Every written form of the settings counts as a new revision of the snippet.
QString nextSnippetRevision(QString text)
{
    // The pattern has three groups, and the middle one is the number. Being static, it is compiled
    // once and reused by later calls.
    static const QRegularExpression revision(QStringLiteral("(<key>revision</key>\\s*<integer>)(\\d+)(</integer>)"));
    // Works on the first match and leaves a text without one as it is. Only the digits are
    // replaced, so the key, the spacing and the closing part keep their characters: 41 becomes 42
    // and nothing else moves. Digits too long for a 64-bit number convert to 0 and would come out
    // as 1.
    const QRegularExpressionMatch match = revision.match(text);
    if (match.hasMatch())
        text.replace(match.capturedStart(2), match.capturedLength(2),
                     QString::number(match.captured(2).toLongLong() + 1));
    return text;
}

// Answers the same vector on each call. The package test depends on this, since it takes begin()
// and end() from separate calls and compares iterators.
const std::vector<storedforms::Case> &cases()
{
    // An entry holds the case name, the builder, its roads and, for settings, the function that
    // counts up the revision. Builders are stored uncalled, so a test makes its objects when it
    // needs them. The two settings cases differ in their roads as well, one being given no class
    // name. Names have to be unique because fixtures and the package test find a case by its name.
    static const std::vector<storedforms::Case> all{
        {"slide", storedSlide, storedforms::roadsOf<SVSlideObject>(QStringLiteral("SVSlideObject"))},
        {"layerEffects", storedLayerEffects, storedforms::roadsOf<SVImageObject>(QStringLiteral("SVImageObject"))},
        {"transition", storedTransition,
         storedforms::roadsOf<SVTransitionObject>(QStringLiteral("SVTransitionObject"))},
        {"audio", storedAudio, storedforms::roadsOf<SVAudioObject>(QStringLiteral("SVAudioObject"))},
        {"imageLayer", storedImage, storedforms::roadsOf<SVImageObject>(QStringLiteral("SVImageObject"))},
        {"videoLayer", storedVideo, storedforms::roadsOf<SVVideoObject>(QStringLiteral("SVVideoObject"))},
        {"textLayer", storedText, storedforms::roadsOf<SVTextObject>(QStringLiteral("SVTextObject"))},
        {"mapLayer", storedMap, storedforms::roadsOf<SVMapObject>(QStringLiteral("SVMapObject"))},
        {"transparentLayer", storedTransparent,
         storedforms::roadsOf<SVTransparentObject>(QStringLiteral("SVTransparentObject"))},
        {"settings", storedSettings, storedforms::roadsOf<SVSettings>(std::nullopt), nextSnippetRevision},
        {"settingsEveryValue", storedSettingsEveryValue, storedforms::roadsOf<SVSettings>(QStringLiteral("SVSettings")),
         nextSnippetRevision},
    };
    return all;
}

// Adds the class registrations that archives need to the slide fixture. A stored slide contains an
// image layer and an audio object, so both classes have to be known before an archive naming them
// is read.
class StoredFormTest : public SlideTest {
protected:
    void SetUp() override
    {
        // The base goes first, clearing stored defaults and attaching the undo manager before
        // anything specific to stored forms happens.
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
            // Names the fixture's path in a failure message, since one loop runs through many of
            // them.
            SCOPED_TRACE(storedforms::fixturePath(storedCase, road).toStdString());
            const std::optional<QByteArray> stored = storedforms::fixture(storedCase, road);
            // Tests for presence before looking at the content, as an absent fixture has nothing
            // to dereference. A missing or empty one ends the whole test, and the cases after it
            // are not run.
            ASSERT_TRUE(stored && !stored->isEmpty());
            storedforms::expectRewriteKeeps(storedCase, road, *stored);
        }
    }
}

// The objects the fixtures were made of, on today's roads: once read back, their forms are stable.
TEST_F(StoredFormTest, TodaysStoredFormsReadAndWriteBackUnchanged)
{
    for (const storedforms::Case &storedCase : cases()) {
        // One object serves the roads of its case in turn, so what a road writes must not depend
        // on which road wrote before it.
        const std::shared_ptr<SVModelObject> object = storedCase.make();
        for (const storedforms::Road &road : storedCase.roads) {
            SCOPED_TRACE(std::string(storedCase.name) + "." + road.suffix);
            // The object is written, then read and written once more, and the check starts from
            // that second form. A first writing may differ from what reading settles on, but one
            // pass has to be enough to make the form stable.
            storedforms::expectRewriteKeeps(storedCase, road, road.rewrite(road.write(object)));
        }
    }
}

// A package saved by an earlier build gives its settings without the document being opened, whichever road
// wrote them, and those settings write the stored form again.
TEST_F(StoredFormTest, OlderPackagesGiveTheirStoredSettings)
{
    // Picks the case with the fullest settings. The name is turned into a std::string so that
    // texts are compared.
    const auto settingsCase = std::find_if(cases().begin(), cases().end(), [](const storedforms::Case &storedCase) {
        return std::string(storedCase.name) == "settingsEveryValue";
    });
    // Stops here if the case has been renamed, before the loop would dereference the end iterator.
    ASSERT_NE(settingsCase, cases().end());
    for (const storedforms::Road &road : settingsCase->roads) {
        // A road that gives new identities cannot reproduce the stored form, so comparing its
        // output with the fixture would fail for that reason alone.
        if (road.newIdentities)
            continue;
        SCOPED_TRACE(road.suffix);
        const std::optional<QByteArray> stored = storedforms::fixture(*settingsCase, road);
        ASSERT_TRUE(stored);
        // A package is a folder with a Slideshow.plist inside, and the settings are asked for by
        // the folder's path.
        const QString folder = testsupport::temporaryFolder();
        QFile file(QDir(folder).filePath(QStringLiteral("Slideshow.plist")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The fixture is parsed and embedded as a tree, so its own format does not matter to the
        // package around it. The list of slides is empty because just the settings are read.
        file.write(platform::PropertyList::writeBinary(
            platform::PlistDictionary{{QStringLiteral("settings"), platform::PropertyList::read(*stored)},
                                      {QStringLiteral("slides"), platform::PlistArray{}}}));
        // Closing writes out buffered bytes. Without it the reader below, which opens the file by
        // its path, could find it incomplete.
        file.close();

        const std::shared_ptr<SVSettings> read = SVSettings::settingsForDocument(QUrl::fromLocalFile(folder));
        ASSERT_TRUE(read);
        const QByteArray written = road.write(read);
        // The expected text is derived from the fixture instead of being the fixture itself, since
        // writing settings counts up the snippet's revision.
        EXPECT_EQ(storedforms::comparable(written, false), storedforms::expectedRewrite(*settingsCase, road, *stored));
    }
}

} // namespace stored_form_tests

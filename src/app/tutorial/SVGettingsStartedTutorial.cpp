/*
 * Starts a tutorial run, holds its state between script commands and supplies helpers for the
 * chapters. run() saves the user's defaults, replaces a run in progress, applies the tutorial's
 * own defaults and hands a chapter's command list to the script engine, with a cleanup that undoes
 * the set-up. All of it shares one TutorialState, which holds the document weakly, so the helpers
 * look the document up at each call and have to cope with its being gone. The saved defaults are
 * also written to the preferences; restoreDefaultsOfAnUnfinishedRun() has to be called before the
 * first run(), which writes over them.
 */
#include "SVGettingsStartedTutorial.h"
#include "SVGettingsStartedTutorialKit.h"

#include "pane/SVMacAuthoringDocument.h"
#include "preferences/SVPrefs.h"

#include "HVScriptClock.h"
#include "HVScriptCommands.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptPositions.h"
#include "HVScriptWindowController.h"
#include "overlay/HVOverlayViews.h"
#include "overlay/HVScriptCommandDisplayImage.h"
#include "overlay/HVScriptCommandDisplayMessage.h"
#include "overlay/HVScriptCommandHiliteItems.h"
#include "overlay/HVScriptCommandSpeakText.h"
#include "overlay/HVScriptVoice.h"
#include "overlay/HVSubtitleWindowController.h"

#include "SVAuthoringPreferences.h"
#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowEditingCommands.h"
#include "SVSlideshowInsertionCommands.h"
#include "SVSlideshowSelectionCommands.h"
#include "controllers/SVSlideObjectsController.h"
#include "import/SVMediaImporter.h"
#include "layers/SVTextObject.h"
#include "model/SVModelPreferences.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/Container.h"
#include "platform/mediabrowser/Library.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <cmath>

using namespace HVScriptCommands;
using Tutorial = SVGettingsStartedTutorial;

const QString Tutorial::stringTable = QStringLiteral("SVGettingsStartedTutorial");
const QString Tutorial::scriptTitle = QStringLiteral("Getting Started Tutorial");
const QString Tutorial::assetFolder = QStringLiteral("Tutorial Assets");
const QString Tutorial::savedDefaultsKey = QStringLiteral("SVGettingsStartedTutorial.savedDefaults");

namespace {

const QString masterVolumeKey = QStringLiteral("masterVolume");

// The state of the tutorial between its commands: the document it works on (held weakly, so that a
// document the user closes goes), the run in progress and the defaults its cleanup restores.
struct TutorialState {
    std::weak_ptr<SVMacAuthoringDocument> document;
    // Each run has a number; the cleanup of a run that a later one replaced leaves everything to that one.
    quint64 run = 0;
    // Set for as long as a run is on, and used as the sign of that by run(),
    // userMayHaveSetDefaults() and restoreDefaultsOfAnUnfinishedRun().
    std::optional<Tutorial::SavedDefaults> saved;
    // While runs are on: the values the user set since the first of them, the defaults as last seen (what
    // differs from them was set by the user, unless the tutorial itself is storing its own), and the
    // observations of the stored defaults.
    Tutorial::SavedDefaults setByUser;
    Tutorial::SavedDefaults seen;
    bool applyingOwn = false;
    std::vector<platform::UserDefaults::Observation> watching;
    // The slides the music snippet of chapter 8 inserted.
    std::vector<std::weak_ptr<SVSlideObject>> musicSnippetSlides;
};

TutorialState &state()
{
    // Made on first use, so code that runs during static initialization does not find it
    // unconstructed.
    static TutorialState state;
    return state;
}

// A null document gives a default-made context, so what callers take from it has to be tested
// before use.
SVPaneContext contextOf(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    return document ? document->paneContext() : SVPaneContext{};
}

std::shared_ptr<SVAuthoringSlideshowController> authoringController()
{
    return contextOf(Tutorial::document()).authoringController();
}

QWidget *viewIn(QWidget *window, const QString &identifier)
{
    return window ? HVOverlayViews::windowSubviewWithIdentifier(window, identifier, HVIdentifierMethod::exactMatch)
                  : nullptr;
}

// The selected container of a library of the media browser, or none.
std::shared_ptr<platform::mediabrowser::Container>
selectedContainer(const std::function<platform::mediabrowser::Library *()> &library)
{
    platform::mediabrowser::Library *found = library ? library() : nullptr;
    return found ? found->selectedContainer() : nullptr;
}

// The identifier is put into lower case before the search, so the part has to be given in lower
// case too: "Cheerful" would match nothing.
bool selectedContainerNamed(const std::function<platform::mediabrowser::Library *()> &library, const QString &part)
{
    const auto container = selectedContainer(library);
    return container && container->identifier().toLower().contains(part);
}

// A voice that says nothing and speaks each sentence for half a second of real time, however fast the script
// clock runs, so that what a step frames while it is spoken stays on screen long enough to be
// seen: the journeys run the tutorial with it. Stopped, a sentence ends as cancelled; paused, its end waits
// for the resume.
class SilentFastSpeaker : public HVSpeaker {
public:
    // `timeScale`: how many script seconds pass in one second of real time.
    explicit SilentFastSpeaker(double timeScale) : m_sentenceSeconds(0.5 * timeScale) {}
    // The queued callbacks hold the utterance and not the speaker, so they may still run after
    // this; the flag makes them do nothing.
    ~SilentFastSpeaker() override
    {
        if (m_utterance)
            m_utterance->over = true;
    }
    void setEvents(Events events) override { m_events = std::move(events); }
    std::vector<Voice> voices() const override { return {}; }
    QString defaultLanguage() const override { return QStringLiteral("en-US"); }
    void speak(const QString &, const std::optional<Voice> &, double) override
    {
        // A sentence still being spoken is ended without didCancel; its queued callbacks find it
        // over.
        if (m_utterance)
            m_utterance->over = true;
        // Each sentence has a state of its own with a copy of the events, so the late timer of an
        // earlier sentence cannot finish this one.
        auto utterance = std::make_shared<Utterance>();
        utterance->events = m_events;
        // A sentence begun during a pause waits for resume() with its end as well.
        utterance->paused = m_paused;
        m_utterance = utterance;
        auto &main = platform::DispatchQueue::main();
        // Queued and not called here, so that didStart does not come from inside speak(); a stop()
        // made before its turn suppresses it.
        main.async([utterance] {
            if (!utterance->over && utterance->events.didStart)
                utterance->events.didStart();
        });
        // The delay is counted on the script clock: at a scale of 20 it is 0.5 * 20 = 10 script
        // seconds, which pass in half a real second. Neither stop() nor pause() cancels the timer;
        // what it does is settled when it fires.
        HVScriptClock::current().after(m_sentenceSeconds, main.shared_from_this(), [utterance] {
            if (utterance->paused)
                utterance->dueWhilePaused = true;
            else
                utterance->finish();
        });
    }
    void stop() override
    {
        if (!m_utterance || m_utterance->over)
            return;
        // Marked before the callback, so a stop() made from inside it returns at once.
        m_utterance->over = true;
        if (m_utterance->events.didCancel)
            m_utterance->events.didCancel();
    }
    void pause() override
    {
        m_paused = true;
        if (m_utterance)
            m_utterance->paused = true;
    }
    void resume() override
    {
        m_paused = false;
        if (!m_utterance)
            return;
        m_utterance->paused = false;
        // The time ran out during the pause, so the sentence ends now; otherwise the timer still
        // to come ends it. A later resume() may get here again for the same sentence, and finish()
        // then does nothing.
        if (m_utterance->dueWhilePaused)
            m_utterance->finish();
    }
    bool isPaused() const override { return m_paused; }

private:
    // Shared by the speaker and its queued callbacks. finish() and stop() both test and set over
    // before they report, so a sentence ends once at most, either finished or cancelled.
    struct Utterance {
        Events events;
        bool over = false;
        bool paused = false;
        bool dueWhilePaused = false;
        void finish()
        {
            if (over)
                return;
            over = true;
            if (events.didFinish)
                events.didFinish();
        }
    };
    double m_sentenceSeconds;
    Events m_events;
    std::shared_ptr<Utterance> m_utterance;
    bool m_paused = false;
};

// For each language code, pairs of a written form and the spelling handed to the voice in its
// place. run() passes the table to the script environment.
HVSpeechPronunciationFixes pronunciationFixes()
{
    return {
        {QStringLiteral("en"),
         {{QStringLiteral("Slidovia"), QStringLiteral("Sleedohvia")},
          {QStringLiteral("2160p"), QStringLiteral("21 60 P")},
          {QStringLiteral("TV"), QStringLiteral("T V")},
          {QStringLiteral("Ctrl+A"), QStringLiteral("Control A")}}},
        {QStringLiteral("de"),
         {{QStringLiteral("Slidovia"), QStringLiteral("Slidowia")},
          {QStringLiteral("Storyboard"), QStringLiteral("Storybord")},
          {QStringLiteral("positionieren"), QStringLiteral("posizionieren")},
          {QStringLiteral("Finder"), QStringLiteral("Feinder")},
          {QStringLiteral("Videodatei"), QStringLiteral("Video-datei")},
          {QStringLiteral("Command A"), QStringLiteral("Command Ah")},
          {QStringLiteral("Strg+A"), QStringLiteral("Steuerung A")},
          {QStringLiteral("2160p"), QStringLiteral("21 60 P")},
          {QStringLiteral("TV"), QStringLiteral("T V")}}},
        {QStringLiteral("fr"),
         {{QStringLiteral("Slidovia"), QStringLiteral("Slidovia")},
          {QStringLiteral("Storyboard"), QStringLiteral("Storyborde")},
          {QStringLiteral("Ctrl+A"), QStringLiteral("Contrôle A")},
          {QStringLiteral("2160p"), QStringLiteral("21 60 P")}}},
    };
}

} // namespace

// ---- Hooks ----

Tutorial::DocumentController &Tutorial::documentController()
{
    // One set of hooks for the whole program. A hook may be unset, so the code here tests it
    // before calling it.
    static DocumentController controller;
    return controller;
}

Tutorial::MediaBrowser &Tutorial::mediaBrowser()
{
    static MediaBrowser browser;
    return browser;
}

// ---- Texts ----

QString Tutorial::displayed(const QString &key)
{
    return platform::localized(key, stringTable, QString());
}

QString Tutorial::spoken(const QString &key)
{
    // The extra argument sets this text apart from the one displayed() asks for under the same
    // key, so a sentence can be written one way and spoken another.
    return platform::localized(key, stringTable, QString(), QStringLiteral("Spoken"));
}

bool Tutorial::isFastMode()
{
    // Exactly "1" turns it on; "true" or "yes" does not.
    return qEnvironmentVariable("SLIDOVIA_TUTORIAL_FAST") == QLatin1String("1");
}

double Tutorial::fastModeTimeScale()
{
    bool isNumber = false;
    const double scale = qEnvironmentVariable("SLIDOVIA_TUTORIAL_TIME_SCALE").toDouble(&isNumber);
    // The clock may only run faster than real time, by a finite factor: "5" gives 5, while "0.5",
    // "1", "inf" and "fast" give 20.
    return isNumber && scale > 1 && std::isfinite(scale) ? scale : 20.0;
}

// ---- Running ----

namespace {

const platform::PreferenceRow &transitionRow(SVTransitionObject::Key key)
{
    return SVModelPreferences::shared().transition(key);
}

// The fade's entry in the stored options of the transition types.
QVariantMap storedOptions()
{
    // toMap() gives an empty map for a value that is no map, so callers can search the result
    // without a test.
    return platform::prefs().value(transitionRow(SVTransitionObject::Key::option)).toMap();
}

const QString &fadeName()
{
    static const QString name = SVTransitionType(SVTransitionType::fade).name();
    return name;
}

} // namespace

// The values in force, whether stored or not, so all six are set. userMayHaveSetDefaults() needs
// them complete for its comparison.
Tutorial::SavedDefaults Tutorial::currentDefaults()
{
    return {.slideAnimated = SVSlideObject::defaultAnimated(),
            .slideContinueType = SVSlideObject::defaultContinueType(),
            .slideDuration = SVSlideObject::defaultDuration(),
            .transitionType = int(SVTransitionObject::defaultType().rawValue()),
            .transitionDuration = SVTransitionObject::defaultDuration(),
            .fadeOption = SVTransitionObject::defaultOption(SVTransitionType::fade)};
}

// Leaves a value empty when none is stored. This matters at the end of a run: applyDefaults() then
// removes the key, where writing the current value would fix a default the user did not choose.
// With no slide duration stored before the run, the tutorial's 6.0 is removed again instead of
// being replaced by another stored number.
Tutorial::SavedDefaults Tutorial::storedDefaults()
{
    const auto &prefs = platform::prefs();
    const auto &rows = SVModelPreferences::shared();
    const SavedDefaults current = currentDefaults();
    SavedDefaults stored;
    if (prefs.contains(rows.slideAnimated))
        stored.slideAnimated = current.slideAnimated;
    if (prefs.contains(rows.slideContinueType))
        stored.slideContinueType = current.slideContinueType;
    if (prefs.contains(rows.slideDuration))
        stored.slideDuration = current.slideDuration;
    if (prefs.contains(transitionRow(SVTransitionObject::Key::type)))
        stored.transitionType = current.transitionType;
    if (prefs.contains(transitionRow(SVTransitionObject::Key::duration)))
        stored.transitionDuration = current.transitionDuration;
    // The options of all transition types share one row, so the presence of the row says nothing
    // about the fade; its own entry has to be looked for.
    if (storedOptions().contains(fadeName()))
        stored.fadeOption = current.fadeOption;
    return stored;
}

// An empty field is an instruction too: it removes the stored value. Passing a partly filled set
// therefore clears the rest and does not leave it as it was.
void Tutorial::applyDefaults(const SavedDefaults &defaults)
{
    auto &prefs = platform::prefs();
    const auto &rows = SVModelPreferences::shared();
    if (defaults.slideAnimated)
        SVSlideObject::setDefaultAnimated(*defaults.slideAnimated);
    else
        prefs.removeObject(rows.slideAnimated);
    if (defaults.slideContinueType)
        SVSlideObject::setDefaultContinueType(*defaults.slideContinueType);
    else
        prefs.removeObject(rows.slideContinueType);
    if (defaults.slideDuration)
        SVSlideObject::setDefaultDuration(*defaults.slideDuration);
    else
        prefs.removeObject(rows.slideDuration);
    // A raw value that matches no transition type, as a set read back from the preferences may
    // hold, is passed over, and the type in force stays.
    if (!defaults.transitionType)
        prefs.removeObject(transitionRow(SVTransitionObject::Key::type));
    else if (const auto type = SVTransitionType::fromRawValue(*defaults.transitionType))
        SVTransitionObject::setDefaultType(*type);
    if (defaults.transitionDuration)
        SVTransitionObject::setDefaultDuration(*defaults.transitionDuration);
    else
        prefs.removeObject(transitionRow(SVTransitionObject::Key::duration));
    // remove() returns the number of entries taken out, so the row is touched just when it held
    // one for the fade. If that was its one entry, the whole row goes, so that it counts as not
    // stored; if there were two, the other is written back.
    if (defaults.fadeOption) {
        SVTransitionObject::setDefaultOption(*defaults.fadeOption, SVTransitionType::fade);
    } else if (QVariantMap options = storedOptions(); options.remove(fadeName()) > 0) {
        // The other types' options stay.
        if (options.isEmpty())
            prefs.removeObject(transitionRow(SVTransitionObject::Key::option));
        else
            prefs.setValue(transitionRow(SVTransitionObject::Key::option), options);
    }
}

const std::optional<Tutorial::SavedDefaults> &Tutorial::savedDefaults()
{
    return state().saved;
}

namespace {

// The stored form of the user's defaults: a JSON object of the six values, null for one not stored.
template <class T> QJsonValue jsonOf(const std::optional<T> &value)
{
    if (!value)
        return QJsonValue(QJsonValue::Null);
    // A bool stays a JSON bool, since read() accepts nothing else for it. The other types become
    // doubles, which hold integers exactly up to 2 to the power of 53.
    if constexpr (std::is_same_v<T, bool>)
        return *value;
    else
        return double(*value);
}

// The names have to agree with those in fromStoredForm(), which otherwise rejects the whole set.
QString storedForm(const Tutorial::SavedDefaults &defaults)
{
    const QJsonObject object{{QStringLiteral("slideAnimated"), jsonOf(defaults.slideAnimated)},
                             {QStringLiteral("slideContinueType"), jsonOf(defaults.slideContinueType)},
                             {QStringLiteral("slideDuration"), jsonOf(defaults.slideDuration)},
                             {QStringLiteral("transitionType"), jsonOf(defaults.transitionType)},
                             {QStringLiteral("transitionDuration"), jsonOf(defaults.transitionDuration)},
                             {QStringLiteral("fadeOption"), jsonOf(defaults.fadeOption)}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Reads one value into `value`: false when it is missing or of another type.
template <class T> bool read(const QJsonObject &object, const char *key, std::optional<T> &value)
{
    const QJsonValue stored = object.value(QLatin1String(key));
    // Null stands for a default that was not stored: the optional stays empty and the read
    // succeeds. A missing key gives an undefined value, which is not null and fails the type test
    // below.
    if (stored.isNull())
        return true;
    if constexpr (std::is_same_v<T, bool>) {
        if (!stored.isBool())
            return false;
        value = stored.toBool();
    } else {
        if (!stored.isDouble())
            return false;
        value = T(stored.toDouble());
    }
    return true;
}

// None unless every value is there, with its type or as null.
std::optional<Tutorial::SavedDefaults> fromStoredForm(const QString &text)
{
    // Text that is no JSON object ends up as an empty object here, and the search for the keys
    // then rejects it.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (const char *key :
         {"slideAnimated", "slideContinueType", "slideDuration", "transitionType", "transitionDuration", "fadeOption"})
        if (!object.contains(QLatin1String(key)))
            return std::nullopt;
    Tutorial::SavedDefaults defaults;
    // One bad value rejects the whole set. A half-read one would have empty fields, and
    // applyDefaults() would remove the user's stored values for them.
    if (!read(object, "slideAnimated", defaults.slideAnimated) ||
        !read(object, "slideContinueType", defaults.slideContinueType) ||
        !read(object, "slideDuration", defaults.slideDuration) ||
        !read(object, "transitionType", defaults.transitionType) ||
        !read(object, "transitionDuration", defaults.transitionDuration) ||
        !read(object, "fadeOption", defaults.fadeOption))
        return std::nullopt;
    return defaults;
}

void storeSavedDefaults(const Tutorial::SavedDefaults &defaults)
{
    auto &prefs = platform::prefs();
    prefs.setValue(Tutorial::savedDefaultsKey, storedForm(defaults));
    prefs.sync();
}

// Takes a value the user set since it was last seen as the user's: in `saved`, to stay after the runs, and
// among those the later runs leave in force.
template <class T>
void takeWhatTheUserSet(std::optional<T> Tutorial::SavedDefaults::*value, const Tutorial::SavedDefaults &now)
{
    // Handles the one field the member pointer names. Say seen holds a slide duration of 6.0 and
    // the user picks 4.0: all three records become 4.0, so the cleanup leaves 4.0 in force instead
    // of the value from before the run, and a run that replaces this one starts with 4.0 too. The
    // caller has to make sure that saved is set, as value() throws without it.
    TutorialState &tutorial = state();
    if (now.*value == tutorial.seen.*value)
        return;
    tutorial.seen.*value = now.*value;
    tutorial.setByUser.*value = now.*value;
    tutorial.saved.value().*value = now.*value;
}

void userMayHaveSetDefaults()
{
    TutorialState &tutorial = state();
    // Runs for a change to any watched row. What the tutorial stores itself is left out, and
    // without saved there is no run to record a change for.
    if (tutorial.applyingOwn || !tutorial.saved)
        return;
    // The observers do not pass on which row changed, so all six values are compared.
    const Tutorial::SavedDefaults now = Tutorial::currentDefaults();
    using D = Tutorial::SavedDefaults;
    takeWhatTheUserSet(&D::slideAnimated, now);
    takeWhatTheUserSet(&D::slideContinueType, now);
    takeWhatTheUserSet(&D::slideDuration, now);
    takeWhatTheUserSet(&D::transitionType, now);
    takeWhatTheUserSet(&D::transitionDuration, now);
    takeWhatTheUserSet(&D::fadeOption, now);
    // Written again so that a program killed after this restores the newer choice and not the one
    // from the start of the run.
    storeSavedDefaults(*tutorial.saved);
}

// Stores defaults of the tutorial's own, which are no choice of the user's.
void applyOwnDefaults(const Tutorial::SavedDefaults &defaults)
{
    TutorialState &tutorial = state();
    // The flag covers observers called during the writes. Since seen is brought up to date
    // afterwards, an observer called later finds no difference and takes nothing either.
    tutorial.applyingOwn = true;
    Tutorial::applyDefaults(defaults);
    tutorial.applyingOwn = false;
    tutorial.seen = Tutorial::currentDefaults();
}

// Follows the stored defaults while runs are on: the user may change them on the way.
void watchTheDefaults()
{
    TutorialState &tutorial = state();
    auto &prefs = platform::prefs();
    const auto &rows = SVModelPreferences::shared();
    // Drops the observations of an earlier call, so a change is not handled twice.
    tutorial.watching.clear();
    // The fade's option is watched through the row that all transition types share. A change to
    // another type's option calls the observer as well, but the fade's value then compares equal.
    for (const platform::PreferenceRow *row :
         {&rows.slideAnimated, &rows.slideContinueType, &rows.slideDuration,
          &transitionRow(SVTransitionObject::Key::type), &transitionRow(SVTransitionObject::Key::duration),
          &transitionRow(SVTransitionObject::Key::option)})
        tutorial.watching.push_back(
            prefs.observe(*row, [](const QString &, const QVariant &) { userMayHaveSetDefaults(); }));
}

void forgetStoredDefaults()
{
    auto &prefs = platform::prefs();
    // With nothing stored there is nothing to remove, and the sync is spared.
    if (!prefs.contains(Tutorial::savedDefaultsKey))
        return;
    prefs.removeObject(Tutorial::savedDefaultsKey);
    prefs.sync();
}

} // namespace

void Tutorial::restoreDefaultsOfAnUnfinishedRun()
{
    // A run of this program holds them itself.
    if (state().saved)
        return;
    const std::optional<QString> stored = platform::prefs().stringValue(savedDefaultsKey);
    if (!stored)
        return;
    // A set that cannot be read is dropped without being applied; the defaults in force then stay
    // as they are.
    if (const auto defaults = fromStoredForm(*stored))
        applyDefaults(*defaults);
    forgetStoredDefaults();
}

HVScriptCommandList Tutorial::chapter(int number)
{
    // Chapters count from 1 here, while run() takes an index from 0. Any other number gives an
    // empty command list.
    switch (number) {
    case 1:
        return chapter1();
    case 2:
        return chapter2();
    case 3:
        return chapter3();
    case 4:
        return chapter4();
    case 5:
        return chapter5();
    case 6:
        return chapter6();
    case 7:
        return chapter7();
    case 8:
        return chapter8();
    case 9:
        return chapter9();
    case 10:
        return chapter10();
    case 11:
        return chapter11();
    case 12:
        return chapter12();
    default:
        return {};
    }
}

void Tutorial::run(int chapterIndex)
{
    // Tested before anything is touched, so an index out of range leaves a run in progress going.
    if (chapterIndex < 0 || chapterIndex >= startableChapterCount)
        return;
    TutorialState &tutorial = state();
    auto &prefs = platform::prefs();
    // A silent master volume would keep the tutorial's own sounds from being heard.
    if (prefs.doubleValue(masterVolumeKey) == 0.0)
        prefs.setValue(masterVolumeKey, 1.0);
    // The user's defaults, unless a run in progress already holds them (its own are in force now).
    if (!tutorial.saved) {
        // Has to be read before applyOwnDefaults() below; after it the stored values would be the
        // tutorial's and could not be told from the user's.
        tutorial.saved = storedDefaults();
        tutorial.setByUser = {};
        // On disk at once: a program killed during the run finds them at its next start.
        storeSavedDefaults(*tutorial.saved);
        watchTheDefaults();
    }
    // The run in progress ends before this one sets up: its cleanup sees that it was replaced and leaves
    // the defaults, the voice and the document to this run.
    const quint64 thisRun = ++tutorial.run;
    // The number has gone up by now: with run 1 in progress it is 2, so the cleanup of run 1
    // compares 2 with 1 and returns. Aborting before the increment would let that cleanup restore
    // the defaults and empty the saved set this run depends on.
    if (const auto running = HVScriptWindowController::shared())
        running->abort();

    // The tutorial's own defaults, but for those the user set while the earlier runs went on.
    SavedDefaults own{.slideAnimated = true,
                      .slideContinueType = qint64(SVSlideObject::ContinueType::slideDuration),
                      .slideDuration = 6.0,
                      .transitionType = int(SVTransitionType(SVTransitionType::fade).rawValue()),
                      .transitionDuration = 0.5,
                      .fadeOption = 0};
    // A default the user set during an earlier run wins over the tutorial's: with a slide duration
    // of 4.0 in setByUser, this run starts with 4.0 and not 6.0. The record is emptied when a
    // fresh set is saved, so it reaches no further than runs that replaced each other.
    const SavedDefaults &users = tutorial.setByUser;
    own = {.slideAnimated = users.slideAnimated ? users.slideAnimated : own.slideAnimated,
           .slideContinueType = users.slideContinueType ? users.slideContinueType : own.slideContinueType,
           .slideDuration = users.slideDuration ? users.slideDuration : own.slideDuration,
           .transitionType = users.transitionType ? users.transitionType : own.transitionType,
           .transitionDuration = users.transitionDuration ? users.transitionDuration : own.transitionDuration,
           .fadeOption = users.fadeOption ? users.fadeOption : own.fadeOption};
    applyOwnDefaults(own);

    const auto &environment = HVScriptEnvironment::shared();
    const QColor yellow = HVScriptEnvironment::systemYellow();
    environment->setDefaultColors(yellow);
    environment->setValue(yellow, HVScriptEnvironmentKeys::hiliteStrokeColorKey);
    environment->setValue(QColor(Qt::transparent), HVScriptEnvironmentKeys::hiliteFillColorKey);
    environment->setValue(QColor(Qt::white), HVScriptEnvironmentKeys::hiliteTextColorKey);
    environment->setSpeechPronunciationFixes(pronunciationFixes());

    // While the voice speaks the program's sound steps back, through a gain that is never stored: the
    // user's master volume stays as it is, also when the program quits mid-sentence.
    HVScriptVoice::didStartSpeakingHandler = [] { HVScriptVoice::setMusicDucked(true); };
    HVScriptVoice::didStopSpeakingHandler = [] { HVScriptVoice::setMusicDucked(false); };
    // Speaker and clock have to get the same scale: the speaker multiplies its half second by it,
    // and the clock's speed takes the factor out again.
    if (isFastMode()) {
        const double timeScale = fastModeTimeScale();
        HVScriptVoice::makeSpeaker = [timeScale] { return std::make_unique<SilentFastSpeaker>(timeScale); };
        auto clock = std::make_shared<HVScriptSystemClock>();
        clock->timeScale = timeScale;
        HVScriptClock::setCurrent(clock);
    }

    // Without the hook or a current document this clears the tutorial's document;
    // createDocumentIfNecessary() can supply one during the run.
    const auto &controller = documentController();
    setDocument(controller.currentDocument ? controller.currentDocument() : nullptr);
    // Where the tutorial's panels go into a window (on Wayland): the document window it works in.
    HVScriptControllerPanel::hostWindow = [] { return documentWindow(); };

    // Captures the run's number and reads the rest from the shared state when it is called, so it
    // restores the defaults as the user changed them on the way, not as they were at the start.
    const auto cleanup = [thisRun] {
        TutorialState &tutorial = state();
        if (tutorial.run != thisRun)
            return;
        // The observations end before the defaults are put back, so that restoring them is not
        // taken for a choice of the user's.
        tutorial.watching.clear();
        if (tutorial.saved)
            applyOwnDefaults(*tutorial.saved);
        tutorial.saved.reset();
        tutorial.setByUser = {};
        forgetStoredDefaults();
        HVScriptVoice::setMusicDucked(false);
        HVScriptVoice::didStartSpeakingHandler = {};
        HVScriptVoice::didStopSpeakingHandler = {};
        HVScriptVoice::blockedWindowWhileSpeaking = nullptr;
        HVScriptControllerPanel::hostWindow = {};
        SVTutorialKit::forgetNotices();
        HVSubtitleWindowController::shared().setAttendedViews({});
        // The document may have been closed during the run; if it is still there, the mark on its
        // audio track is taken off.
        if (const auto document = tutorial.document.lock()) {
            const SVPaneContext context = document->paneContext();
            if (context.markAudioTrack)
                context.markAudioTrack(std::nullopt);
        }
        tutorial.document.reset();
        tutorial.musicSnippetSlides.clear();
    };
    // The index counts from 0 and chapter() from 1, so index 0 runs chapter 1.
    const auto engine = HVScriptEngine::make(chapter(chapterIndex + 1), HVScriptEnvironment::shared(), {}, cleanup);
    HVScriptWindowController::run(engine, scriptTitle, platform::DispatchQueue::main().shared_from_this());
}

HVMenuItemHandlers Tutorial::menuItemHandlers()
{
    // The asterisk lets one handler serve every menu item that has the prefix. An item carries its
    // chapter index as data; for data that is no number toInt() gives 0, which starts the first
    // chapter.
    HVMenuItemHandler handler;
    handler.identifier = QString::fromLatin1(menuItemPrefix) + u'*';
    handler.action = [](QAction &item) { run(item.data().toInt()); };
    return {handler};
}

// ---- Shared steps ----

HVMessageText Tutorial::chapterString(const QString &label, const QString &title)
{
    return HVMessageText::chapterCaption(label, title);
}

HVScriptCommandList Tutorial::displayChapterTitle(const QString &label, const QString &title)
{
    // Looked up when the list is built and captured by value. The position is a function instead,
    // so the primary screen is the one at the time of the call.
    const HVMessageText text = chapterString(displayed(label), displayed(title));
    return {
        displayMessage([text]() -> HVOptionalMessage { return text; }, Qt::AlignHCenter,
                       [] { return HVScriptPosition::center(QGuiApplication::primaryScreen()); }, HVAnchorPoint::center,
                       HVEdgeInsets{40, 40, 40, 40}, 12, std::nullopt),
        wait(3.0),
        hideMessage(),
        wait(0.5),
    };
}

HVScriptCommandList Tutorial::feedbackOK()
{
    // The window is passed as a function, because the list is built before its steps run and the
    // document window may change or go in between.
    return {
        hiliteMessage([] { return documentWindow(); }, HVOverlayStyle::systemGreen(), 0.15),
        playAudio(QStringLiteral("Success"), 0.33),
        displayVectorAnimation(
            QStringLiteral("Checkmark"), [] { return QSizeF(32, 32); }, HVAnchorPoint::center,
            [] { return HVOverlayViews::contentView(documentWindow()); },
            [] { return HVScriptPosition::mousePoint(HVScriptPosition::window(documentWindow()), QPointF(20, -20)); },
            false),
        wait(0.66),
    };
}

HVScriptCommandList Tutorial::saveDocument()
{
    // if_ and endif belong together through the label "save", so the label has to be changed in
    // both. The condition is a function and reads the preference when it is called: with automatic
    // saving on, the steps between the two are left out.
    return {
        if_([] { return !SVPrefs::shared().flag(SVAuthoringPreferences::shared().autoSavingEnabled); }, "save"),
        speakText(
            [] {
                return spoken(QStringLiteral("Before you continue, you should save the slideshow document to "
                                             "make sure you do not lose any changes."));
            },
            true, false),
        displayMessage([]() -> HVOptionalMessage { return displayed(QStringLiteral("Save")); }, Qt::AlignHCenter,
                       [] { return HVScriptPosition::offscreen(); }, HVAnchorPoint::topLeft,
                       HVEdgeInsets{12, 32, 12, 32}, 12, std::nullopt),
        hiliteMenuItem(QStringLiteral("file.save"), QStringLiteral("file"), 4, 20),
        hideMessage(),
        HVScriptCommands::run(feedbackOK()),
        wait(1.0),
        endif("save"),
    };
}

std::vector<QUrl> Tutorial::sampleImageURLs()
{
    // The import reads files: the images compiled into the program are copied to the cache once.
    const QDir resources(QStringLiteral(":/slidovia/bundle/") + assetFolder);
    // The cache may be emptied between calls, so each call looks at the files again and copies
    // what is missing.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(assetFolder);
    std::vector<QUrl> urls;
    // Sorted by name, which sets the order of the slides made from these files.
    const QStringList names = resources.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (names.isEmpty() || !QDir().mkpath(folder))
        return urls;
    for (const QString &name : names) {
        const QString target = QDir(folder).filePath(name);
        QFile source(resources.filePath(name));
        // A file of another size, such as one cut short, is replaced: 600 bytes on disk against
        // 1000 in the program means a new copy. Files of equal size count as the same image. The
        // old file has to be removed first, since QFile::copy() does not write over an existing
        // one.
        if (!QFileInfo(target).isFile() || QFileInfo(target).size() != source.size()) {
            QFile::remove(target);
            // A failed copy leaves out this image, and the loop goes on with the others.
            if (!source.copy(target))
                continue;
            // A file copied out of the Qt resources is read-only; the owner gets write access so
            // that a later call can replace it.
            QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        urls.push_back(QUrl::fromLocalFile(target));
    }
    return urls;
}

void Tutorial::createDocumentIfNecessary(bool addImages, bool addAudioTrack)
{
    const auto &controller = documentController();
    if (!controller.currentDocument)
        return;
    bool created = false;
    // The tutorial keeps its document while that lives. Once it is gone, the program's current one
    // is taken over, and a new one is requested just when there is no current one.
    if (!document()) {
        if (!controller.currentDocument() && controller.newDocument) {
            controller.newDocument();
            created = true;
        }
        // Asked for anew after newDocument(), which may not have brought one up; hence the test
        // that follows.
        setDocument(controller.currentDocument());
        if (!document())
            return;
    }
    const auto tutorialDocument = document();
    const SVPaneContext context = contextOf(tutorialDocument);
    const auto authoring = context.authoringController();
    const auto importer = context.mediaImporter ? context.mediaImporter() : nullptr;
    if (!authoring || !importer)
        return;

    std::vector<std::shared_ptr<SVModelObject>> inserted;
    bool insertedImages = false;
    // Sample images go into an empty slideshow alone, so they do not get mixed with slides the
    // user already has.
    if (addImages && authoring->countOfSlideObjects() == 0) {
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (const QUrl &url : sampleImageURLs()) {
            // A file that yields no layer is skipped, so the list holds no null.
            if (auto layer = importer->visualObject(url))
                layers.push_back(std::move(layer));
        }
        if (!layers.empty()) {
            inserted = authoring->insert(layers, 0, 0, SVAuthoringInsertOptions::initializeAnimations);
            insertedImages = !inserted.empty();
        }
    }

    // The sample images alone finish; otherwise only a document made here does, unless it is to carry
    // music and has some already.
    const bool finish = (insertedImages && !addAudioTrack) || (!(addAudioTrack && hasAudioTrack()) && created);
    // Two cases with addAudioTrack set: images put into an existing empty document do not finish,
    // because the first half needs the flag off and created is false, so playhead and selection
    // stay as they are. A document made here that has no music yet does finish, with or without
    // images.
    if (!finish)
        return;
    // The storyboard follows the slideshow by itself: it needs no word that it changed.
    authoring->setPlayhead(0, true, true);
    if (QWidget *window = documentWindow()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    authoring->select(inserted, true);
}

// ---- The tutorial document ----

std::shared_ptr<SVMacAuthoringDocument> Tutorial::document()
{
    // Null once the document has been closed and released. Callers hold the returned pointer while
    // they work, so that the document cannot be destroyed under them.
    return state().document.lock();
}

void Tutorial::setDocument(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // Stored first, since documentWindow() in the next line reads the document from the state.
    state().document = document;
    HVScriptVoice::blockedWindowWhileSpeaking = document ? documentWindow() : nullptr;
}

qsizetype Tutorial::slideCount()
{
    const auto authoring = authoringController();
    return authoring ? authoring->countOfSlideObjects() : 0;
}

qsizetype Tutorial::selectedSlideCount()
{
    const auto selection = contextOf(document()).slideSelection();
    return selection ? qsizetype(selection->selectedObjects().size()) : 0;
}

qint64 Tutorial::playhead()
{
    const auto controller = contextOf(document()).slideshowController();
    // No document gives 0 as well, so a caller cannot tell that from a playhead at the start.
    return controller ? controller->playhead() : 0;
}

bool Tutorial::hasAudioTrack()
{
    const auto authoring = authoringController();
    if (!authoring)
        return false;
    const auto slides = authoring->slideObjects();
    return std::any_of(slides.begin(), slides.end(),
                       [](const std::shared_ptr<SVSlideObject> &slide) { return !slide->audioObjects().empty(); });
}

qsizetype Tutorial::imageBrowserObjectCount()
{
    const auto container = selectedContainer(mediaBrowser().imageLibrary);
    // Counts what the selected container holds; with no library or no selection the result is 0,
    // as for an empty container.
    return container ? qsizetype(container->objects().size()) : 0;
}

bool Tutorial::isCheerfulMusicSelected()
{
    return selectedContainerNamed(mediaBrowser().audioLibrary, QStringLiteral("cheerful"));
}

bool Tutorial::isIntroSelected()
{
    return selectedContainerNamed(mediaBrowser().snippetLibrary, QStringLiteral("intro"));
}

bool Tutorial::isSidebarNotShowing(SidebarTab tab)
{
    const SVPaneContext context = contextOf(document());
    const std::optional<int> shown = context.selectedSidebarTab ? context.selectedSidebarTab() : std::nullopt;
    // Also true with no document or no tab shown, which makes it the exact opposite of
    // isSidebarShowing().
    return !shown || *shown != int(tab);
}

bool Tutorial::isSidebarShowing(SidebarTab tab)
{
    const SVPaneContext context = contextOf(document());
    const std::optional<int> shown = context.selectedSidebarTab ? context.selectedSidebarTab() : std::nullopt;
    return shown && *shown == int(tab);
}

void Tutorial::selectSidebarTab(SidebarTab tab)
{
    const SVPaneContext context = contextOf(document());
    // The context takes the tab as a plain number, so the values of SidebarTab have to agree with
    // the numbering used behind it.
    if (context.setSelectedSidebarTab)
        context.setSelectedSidebarTab(int(tab));
}

void Tutorial::setMusicSnippetSlides(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    // Replaces the earlier list. The slides are held weakly, so the tutorial does not keep deleted
    // ones alive.
    state().musicSnippetSlides.assign(slides.begin(), slides.end());
}

void Tutorial::removeTextLayers()
{
    const SVPaneContext context = contextOf(document());
    const auto selection = context.slideSelection();
    const auto editing = context.editingCommands();
    if (!selection || !editing)
        return;
    // Collected first and deleted further down, so that the loops do not walk lists which the
    // deletions change.
    std::vector<std::shared_ptr<SVTextObject>> texts;
    for (const auto &slide : selection->selectedObjectsOf<SVSlideObject>()) {
        const auto &inserted = state().musicSnippetSlides;
        // A slide has to be both selected and inserted by the music snippet; text on other slides
        // is left alone. An inserted slide that is gone locks to null, which equals no selected
        // one.
        const bool fromSnippet =
            std::any_of(inserted.begin(), inserted.end(), [&slide](const auto &weak) { return weak.lock() == slide; });
        if (!fromSnippet)
            continue;
        for (const auto &layer : slide->visualObjects()) {
            if (auto text = std::dynamic_pointer_cast<SVTextObject>(layer))
                texts.push_back(std::move(text));
        }
    }
    // Leaves before the undo group is opened, so that a call with nothing to remove opens no step.
    if (texts.empty())
        return;
    // One step of its own: undoing it brings every text back at once.
    const platform::UndoGroupGuard group(context.undoManager(), displayed(QStringLiteral("Remove Text")),
                                         platform::UndoGroupGuard::Placement::ownStep);
    for (const auto &text : texts)
        editing->deleteObject(std::static_pointer_cast<SVVisualObject>(text));
}

void Tutorial::fixContinueType()
{
    const auto authoring = authoringController();
    if (!authoring)
        return;
    for (const auto &slide : authoring->slideObjects()) {
        // The second part of the result is the marker, null when the slide has no active one. Such
        // a slide goes by its duration, as there is no marker for it to continue on.
        const bool marked = authoring->activeAudioMarker(*slide).second != nullptr;
        slide->setContinueType(marked ? SVSlideObject::ContinueType::audioMarker
                                      : SVSlideObject::ContinueType::slideDuration);
    }
}

// ---- Windows and views ----

QWidget *Tutorial::chooserWindow()
{
    const auto &chooser = documentController().chooserWindow;
    return chooser ? chooser() : nullptr;
}

QWidget *Tutorial::onboardingWindow()
{
    const auto &onboarding = documentController().onboardingWindow;
    return onboarding ? onboarding() : nullptr;
}

QWidget *Tutorial::documentWindow()
{
    const auto tutorialDocument = document();
    // The leading colons pick the free function; without them the name would find this method,
    // which takes no document.
    return tutorialDocument ? ::documentWindow(*tutorialDocument) : nullptr;
}

QWidget *Tutorial::documentSheet()
{
    QWidget *window = documentWindow();
    if (!window)
        return nullptr;
    // The active modal dialog comes first. Its parent may lie deep inside the document window, as
    // it is the parent's window that is compared.
    if (QWidget *modal = QApplication::activeModalWidget();
        modal && modal->parentWidget() && modal->parentWidget()->window() == window)
        return modal;
    // Otherwise a direct child that is a window of its own. isWindow() leaves out the ordinary
    // widgets, which are children of the window too, and isVisible() leaves out dialogs that exist
    // but are not shown.
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible())
            return child;
    }
    return nullptr;
}

QWidget *Tutorial::documentView(const QString &identifier)
{
    return viewIn(documentWindow(), identifier);
}

// Each accessor made with this searches the document window at every call and keeps no pointer, so
// a view that was rebuilt in the meantime does not leave a stale one behind. Without a document
// window the result is null. QStringLiteral needs a literal at compile time, which a macro
// argument can supply.
#define SV_TUTORIAL_VIEW(accessor, identifier)                                                                         \
    QWidget *Tutorial::accessor()                                                                                      \
    {                                                                                                                  \
        return documentView(QStringLiteral(identifier));                                                               \
    }

// These strings have to agree with the identifiers the views carry; a renamed view would no longer
// be found here, and the compiler would not notice.
SV_TUTORIAL_VIEW(toolbarImagesButton, "SVMacAuthoringDocument.toolbar.images-button")
SV_TUTORIAL_VIEW(toolbarAudioButton, "SVMacAuthoringDocument.toolbar.audio-button")
SV_TUTORIAL_VIEW(toolbarSnippetsButton, "SVMacAuthoringDocument.toolbar.snippets-button")
SV_TUTORIAL_VIEW(toolbarOptionsButton, "SVMacAuthoringDocument.toolbar.options-button")
SV_TUTORIAL_VIEW(toolbarPlaybackButtons, "SVMacAuthoringDocument.toolbar.playback")
SV_TUTORIAL_VIEW(toolbarStartButton, "SVMacAuthoringDocument.toolbar.playback.start")
SV_TUTORIAL_VIEW(toolbarPlayButton, "SVMacAuthoringDocument.toolbar.playback.play")
SV_TUTORIAL_VIEW(toolbarStopButton, "SVMacAuthoringDocument.toolbar.playback.stop")
SV_TUTORIAL_VIEW(storyboardView, "SVMacAuthoringDocument.storyboard")
SV_TUTORIAL_VIEW(playheadView, "SVMacAuthoringDocument.storyboard.playhead")
SV_TUTORIAL_VIEW(storyboardTopLabelTrack, "SVMacAuthoringDocument.storyboard.labels.top")
SV_TUTORIAL_VIEW(storyboardBottomLabelTrack, "SVMacAuthoringDocument.storyboard.labels.bottom")
SV_TUTORIAL_VIEW(zoomJogwheel, "SVMacAuthoringDocument.stage.zoom")
SV_TUTORIAL_VIEW(slideDurationControls, "SVMacSlideOptionsView.duration")
SV_TUTORIAL_VIEW(transitionTypeControls, "SVMacTransitionOptionsView.type")
SV_TUTORIAL_VIEW(transitionIconView, "SVMacStoryboardTransitionView")

#undef SV_TUTORIAL_VIEW

std::optional<Tutorial::StoryboardItem> Tutorial::storyboardItem(const QString &identifier)
{
    QWidget *storyboard = storyboardView();
    if (!storyboard)
        return std::nullopt;
    // The storyboard may be the graphics view itself or a widget around one.
    auto *view = qobject_cast<QGraphicsView *>(storyboard);
    if (!view)
        view = storyboard->findChild<QGraphicsView *>();
    if (!view || !view->scene() || !view->isVisible())
        return std::nullopt;
    // The leftmost in sight, cut to what the view shows (a label track runs the whole strip's length).
    std::optional<StoryboardItem> found;
    // The result is in the coordinates of the view, while items map to those of its viewport, so
    // the viewport's position is added here and to each item's frame.
    const QRectF shown = QRectF(view->viewport()->rect()).translated(view->viewport()->pos());
    for (QGraphicsItem *item : view->scene()->items()) {
        QGraphicsObject *object = item->toGraphicsObject();
        // Matches by object name. A fully transparent item counts as hidden, though isVisible() is
        // true for it.
        if (!object || object->objectName() != identifier || !object->isVisible() || object->opacity() <= 0.0)
            continue;
        const QRect inViewport = view->mapFromScene(object->sceneBoundingRect()).boundingRect();
        // With the viewport at x 1 and 800 wide, an item from -50 to 200 in the viewport becomes
        // -49 to 201 in the view and is cut to 1 to 201. An item scrolled wholly out of sight
        // leaves an empty frame and is skipped.
        const QRectF frame = QRectF(inViewport).translated(view->viewport()->pos()).intersected(shown);
        if (frame.isEmpty())
            continue;
        // Items that reach past the left edge all have the same left after the cut. The strict
        // comparison keeps the first one met, which is the topmost, as items() lists the scene
        // from top to bottom.
        if (!found || frame.left() < found->frame.left())
            found = StoryboardItem{view, frame};
    }
    return found;
}

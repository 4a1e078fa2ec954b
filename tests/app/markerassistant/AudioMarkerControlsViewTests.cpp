/*
 * Drives the assistant's controls view as a user would, with synthetic clicks, typed text and
 * picker activations, and checks the outcome on both sides: the values the assistant holds and
 * what the widgets then show. Widgets are found by identifier, so these strings tie the tests to
 * the view. Changes in the assistant reach the widgets by way of the main queue, which is why many
 * checks of the view follow a drain, while a stored value can be read right after the click. The
 * first test builds its own view to catch the loading state; the others share a fixture that has
 * waited for the waveform.
 */
#include "AudioMarkerAssistantFixture.h"

#include "markerassistant/SVMacAudiomarkerAssistantControlsView.h"
#include "toolbar/SVMacToolbarIcon.h"
#include "toolbar/SVMacToolbarRoundButton.h"

#include "platform/widgets/HVSlider.h"

#include "platform/foundation/ChildObjects.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using namespace markerfixtures;
using Controls = SVMacAudiomarkerAssistantControlsView;

// The default type is enough for enabled and hidden checks; a caller names the concrete class when
// it needs its interface.
template <class T = QWidget> T *control(QWidget &view, const char *identifier)
{
    return platform::childOfType<T>(view, QString::fromUtf8(identifier));
}

// Both events are delivered synchronously and straight to the widget, so its handlers have run
// when this returns and neither focus nor hit testing plays a part. The release reports no buttons
// as still held, as Qt does when the only pressed button is let go. A disabled widget ignores the
// events as it would real ones.
void click(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

// A widget without an opacity effect counts as fully opaque, so the checks hold whether the view
// removes the effect or sets it to 1.0.
double opacity(QWidget *widget)
{
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// setText does not emit editingFinished, which Qt raises on Return or loss of focus, so it is
// emitted by hand to make the view commit the text.
void type(QLineEdit *field, const QString &text)
{
    field->setText(text);
    emit field->editingFinished();
}

// The loading test expects each entry to be off during loading and on afterwards with one marker
// present. A control that needs anything more to be enabled does not belong here.
const char *const everyControl[] = {
    "SVMacAudiomarkerAssistant.timescale",          "SVMacAudiomarkerAssistant.buttons.playback",
    "SVMacAudiomarkerAssistant.button.start",       "SVMacAudiomarkerAssistant.button.minus",
    "SVMacAudiomarkerAssistant.button.play",        "SVMacAudiomarkerAssistant.button.plus",
    "SVMacAudiomarkerAssistant.button.end",         "SVMacAudiomarkerAssistant.mode",
    "SVMacAudiomarkerAssistant.mode.automatic",     "SVMacAudiomarkerAssistant.mode.manual",
    "SVMacAudiomarkerAssistant.automatic.bpm",      "SVMacAudiomarkerAssistant.automatic.analyze",
    "SVMacAudiomarkerAssistant.automatic.offset",   "SVMacAudiomarkerAssistant.automatic.meter",
    "SVMacAudiomarkerAssistant.automatic.interval", "SVMacAudiomarkerAssistant.manual",
    "SVMacAudiomarkerAssistant.deleteAll",
};

// The waveform must still be loading when the view is built, hence the assertion ahead of it. One
// marker is seeded because the delete-all button stays off without any, which would fail the
// second loop.
TEST(AudioMarkerControlsViewTest, EverythingIsOffAndDimmedWhileTheWaveformLoads)
{
    AssistantShow show(2, 0, 2, {{1.0, true}});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(assistant->waveform().isLoading());
    Controls view(assistant);
    for (const char *identifier : everyControl) {
        ASSERT_TRUE(control(view, identifier)) << identifier;
        EXPECT_FALSE(control(view, identifier)->isEnabled()) << identifier;
    }
    // The loop keeps the last label found, so with several labels in the timescale the opacity is
    // checked on that one alone.
    QLabel *scale = nullptr;
    for (auto *label : control(view, "SVMacAudiomarkerAssistant.timescale")->findChildren<QLabel *>())
        scale = label;
    ASSERT_TRUE(scale);
    EXPECT_DOUBLE_EQ(opacity(scale), Controls::disabledOpacity);
    EXPECT_DOUBLE_EQ(opacity(control(view, "SVMacAudiomarkerAssistant.manual")), Controls::disabledOpacity);

    // The wait is for the assistant's flag only; the drain then lets the view act on it. Without
    // the drain the widgets could still be in their loading state.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !assistant->waveform().isLoading(); }));
    testsupport::drainMainQueue();
    for (const char *identifier : everyControl)
        EXPECT_TRUE(control(view, identifier)->isEnabled()) << identifier;
    EXPECT_DOUBLE_EQ(opacity(scale), 1.0);
    EXPECT_DOUBLE_EQ(opacity(control(view, "SVMacAudiomarkerAssistant.manual")), 1.0);
    assistant->cancel();
}

// Leaves the view null when opening or loading fails, which is why the tests assert on it before
// they touch a control.
struct LoadedControls : AssistantShow {
    std::shared_ptr<Assistant> assistant;
    std::unique_ptr<Controls> view;

    explicit LoadedControls(const std::vector<Marker> &markers = {}) : AssistantShow(2, 0, 2, markers)
    {
        assistant = open();
        if (!assistant || !testsupport::spinUntil([&] { return !assistant->waveform().isLoading(); }))
            return;
        view = std::make_unique<Controls>(assistant);
        testsupport::drainMainQueue();
    }
    ~LoadedControls()
    {
        // The view goes first, so that no control is left to react while the assistant closes.
        view.reset();
        if (assistant)
            assistant->cancel();
    }
};

TEST(AudioMarkerControlsViewTest, DeleteAllIsOffWithoutMarkersAndOnOnceOneIsAdded)
{
    LoadedControls show;
    ASSERT_TRUE(show.view);
    auto *deleteAll = control<QAbstractButton>(*show.view, "SVMacAudiomarkerAssistant.deleteAll");
    EXPECT_FALSE(deleteAll->isEnabled());
    show.assistant->addMarker(true);
    testsupport::drainMainQueue();
    EXPECT_TRUE(deleteAll->isEnabled());
}

// The flag is set by hand in place of a real analysis, so only its effect on the view is tested.
// Clearing it has to bring back the state seen at the start.
TEST(AudioMarkerControlsViewTest, AnAnalysisTurnsTheBeatSettingsOffAndShowsTheWheel)
{
    LoadedControls show;
    ASSERT_TRUE(show.view);
    auto *settings = control(*show.view, "SVMacAudiomarkerAssistant.automatic");
    auto *analyze = control(*show.view, "SVMacAudiomarkerAssistant.automatic.analyze");
    // The wheel has no identifier, so it is recognised as an unnamed child of 12 by 12 that is not
    // hidden. isVisible would not do, because the test never shows the view and Qt reports
    // children of an unshown parent as not visible.
    const auto wheelShown = [&] {
        for (auto *child : settings->findChildren<QWidget *>())
            if (child->objectName().isEmpty() && child->size() == QSize(12, 12) && !child->isHidden())
                return true;
        return false;
    };
    EXPECT_TRUE(analyze->isEnabled());
    EXPECT_FALSE(wheelShown());
    show.assistant->automatic().setAnalyzing(true);
    testsupport::drainMainQueue();
    EXPECT_FALSE(analyze->isEnabled());
    EXPECT_FALSE(control(*show.view, "SVMacAudiomarkerAssistant.automatic.bpm")->isEnabled());
    EXPECT_TRUE(wheelShown());
    show.assistant->automatic().setAnalyzing(false);
    testsupport::drainMainQueue();
    EXPECT_TRUE(analyze->isEnabled());
    EXPECT_FALSE(wheelShown());
}

TEST(AudioMarkerControlsViewTest, ThePickersStoreTheValuesOfTheirEntries)
{
    struct Case {
        const char *identifier;
        QStringList titles;
        std::vector<qint64> values;
    };
    // Position and value differ: entry 0 of the meter, "2/4", stores 2 and entry 4, "6/8", stores
    // 6, while entry 3 of the interval, "4 Bars", stores 4.
    const std::vector<Case> cases = {
        {"SVMacAudiomarkerAssistant.automatic.meter", {"2/4", "3/4", "4/4", "5/4", "6/8", "7/8"}, {2, 3, 4, 5, 6, 7}},
        // There is no entry for three bars.
        {"SVMacAudiomarkerAssistant.automatic.interval", {"Beat", "Bar", "2 Bars", "4 Bars"}, {0, 1, 2, 4}},
    };
    LoadedControls show;
    ASSERT_TRUE(show.view);
    auto &automatic = show.assistant->automatic();
    for (const auto &c : cases) {
        auto *picker = control<QComboBox>(*show.view, c.identifier);
        ASSERT_EQ(picker->count(), c.titles.size()) << c.identifier;
        for (int i = 0; i < picker->count(); ++i) {
            EXPECT_EQ(picker->itemText(i), c.titles[i]);
            // QComboBox emits this for a choice by the user. Emitted by hand, it leaves
            // currentIndex untouched, so the check after the drain proves that the view itself
            // moves the picker to the stored value.
            emit picker->activated(i);
            const qint64 stored = QString::fromUtf8(c.identifier).endsWith(QStringLiteral("meter"))
                                      ? automatic.meter()
                                      : automatic.activateEvery();
            EXPECT_EQ(stored, c.values[size_t(i)]) << c.identifier << " entry " << i;
            testsupport::drainMainQueue();
            EXPECT_EQ(picker->currentIndex(), i);
        }
    }
}

// A refused text must leave the stored number alone and also be replaced in the field by the last
// accepted one, so each valid entry comes first as the state to return to.
TEST(AudioMarkerControlsViewTest, TypedTempoAndOffsetOutsideTheirRangeAreRefused)
{
    LoadedControls show;
    ASSERT_TRUE(show.view);
    auto &automatic = show.assistant->automatic();
    auto *bpm = control<QLineEdit>(*show.view, "SVMacAudiomarkerAssistant.automatic.bpm");
    auto *offset = control<QLineEdit>(*show.view, "SVMacAudiomarkerAssistant.automatic.offset");
    type(bpm, QStringLiteral("128"));
    EXPECT_DOUBLE_EQ(automatic.bpm(), 128.0);
    for (const char *refused : {"2000", "5", "inf", "nan", "abc", ""}) {
        type(bpm, QString::fromUtf8(refused));
        EXPECT_DOUBLE_EQ(automatic.bpm(), 128.0) << refused;
        EXPECT_EQ(bpm->text(), QStringLiteral("128.00")) << refused;
    }
    type(offset, QStringLiteral("0.25"));
    EXPECT_DOUBLE_EQ(automatic.offset(), 0.25);
    // Only the beginning of the offset's format is fixed here, so the field's own text serves as
    // the reference for the refusals.
    const QString shown = offset->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("0.25"))) << shown.toStdString();
    // The song lasts 12 s: an offset beyond it is refused.
    for (const char *refused : {"20", "-20", "inf", "x"}) {
        type(offset, QString::fromUtf8(refused));
        EXPECT_DOUBLE_EQ(automatic.offset(), 0.25) << refused;
        EXPECT_EQ(offset->text(), shown) << refused;
    }
}

TEST(AudioMarkerControlsViewTest, TheTransportButtonsAskTheControllerAndThePlayIconFollowsThePlayer)
{
    LoadedControls show;
    ASSERT_TRUE(show.view);
    auto *play = control<SVMacToolbarRoundButton>(*show.view, "SVMacAudiomarkerAssistant.button.play");
    const auto &player = show.assistant->playback().audioPlayer;
    EXPECT_EQ(play->icon(), QStringLiteral("audiomarker-play"));
    click(play);
    // The player starts a little after the click, so its state is awaited first; the icon then
    // changes through the main queue.
    ASSERT_TRUE(testsupport::spinUntil([&] { return player->isPlaying(); }));
    testsupport::drainMainQueue();
    EXPECT_EQ(play->icon(), QStringLiteral("audiomarker-pause"));
    click(play);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !player->isPlaying(); }));
    testsupport::drainMainQueue();
    EXPECT_EQ(play->icon(), QStringLiteral("audiomarker-play"));

    struct Case {
        const char *identifier;
        const char *notification;
    };
    const std::vector<Case> cases = {
        {"SVMacAudiomarkerAssistant.button.start", "didJumpToStart"},
        {"SVMacAudiomarkerAssistant.button.plus", "didJumpBy"},
        {"SVMacAudiomarkerAssistant.button.minus", "didJumpBy"},
        {"SVMacAudiomarkerAssistant.button.end", "didJumpToEnd"},
    };
    for (const char *icon : {"audiomarker-start", "audiomarker-minus", "audiomarker-play", "audiomarker-pause",
                             "audiomarker-plus", "audiomarker-end"})
        EXPECT_TRUE(SVMacToolbarIcon::isKnown(QString::fromUtf8(icon))) << icon;
    for (const auto &c : cases) {
        // A fresh log for each button means the list must hold exactly one name. Plus and minus
        // both report didJumpBy, so the direction is not covered by this loop.
        NotificationLog log;
        click(control(*show.view, c.identifier));
        EXPECT_EQ(log.names, QStringList{QString::fromUtf8(c.notification)}) << c.identifier;
    }
    // Two seconds back from 1 s: the player holds the position at the start.
    show.assistant->jumpTo(1.0);
    // The jump has to land before the click. Otherwise the player could still be below 1 s, and
    // the last check would pass without the button doing anything.
    ASSERT_TRUE(testsupport::spinUntil([&] { return std::abs(player->currentTime() - 1.0) < 1e-6; }));
    click(control(*show.view, "SVMacAudiomarkerAssistant.button.minus"));
    EXPECT_GE(player->currentTime(), 0.0);
    EXPECT_LT(player->currentTime(), 1.0);
}

TEST(AudioMarkerControlsViewTest, TheModeSwitchShowsTheTapAreaWhichAddsAnActiveMarker)
{
    LoadedControls show;
    ASSERT_TRUE(show.view);
    auto *automaticArea = control(*show.view, "SVMacAudiomarkerAssistant.automatic");
    auto *manualArea = control(*show.view, "SVMacAudiomarkerAssistant.manual");
    // The sheet opens in the mode it was left in.
    show.assistant->general().setAuthoringMode(0);
    testsupport::drainMainQueue();
    EXPECT_FALSE(automaticArea->isHidden());
    EXPECT_TRUE(manualArea->isHidden());

    // Started after the opening mode is set, so the didSetMode found below belongs to the click.
    NotificationLog log;
    click(control(*show.view, "SVMacAudiomarkerAssistant.mode.manual"));
    EXPECT_EQ(show.assistant->general().authoringMode(), 1);
    EXPECT_TRUE(log.names.contains(QStringLiteral("didSetMode")));
    testsupport::drainMainQueue();
    EXPECT_TRUE(automaticArea->isHidden());
    EXPECT_FALSE(manualArea->isHidden());

    // The tap takes its time from the player, so the position must have reached 2.0 before the
    // click for the marker's time to be predictable.
    show.assistant->jumpTo(2.0);
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return std::abs(show.assistant->playback().audioPlayer->currentTime() - 2.0) < 1e-6; }));
    click(control(*show.view, "SVMacAudiomarkerAssistant.manual.tap"));
    ASSERT_EQ(show.assistant->markers().values().size(), 1u);
    EXPECT_NEAR(show.assistant->markers().values()[0]->time(), 2.0, 1e-6);
    EXPECT_TRUE(show.assistant->markers().values()[0]->active());

    click(control(*show.view, "SVMacAudiomarkerAssistant.mode.automatic"));
    EXPECT_EQ(show.assistant->general().authoringMode(), 0);
}

TEST(AudioMarkerControlsViewTest, TheScaleSliderSetsTheZoomWithinItsRange)
{
    LoadedControls show;
    ASSERT_TRUE(show.view);
    HVSlider *slider = nullptr;
    for (auto *child : platform::childrenOfType<HVSlider>(*control(*show.view, "SVMacAudiomarkerAssistant.timescale")))
        slider = child;
    ASSERT_TRUE(slider);
    // Unlike the typed fields, the slider clamps: 400 is kept, 20 becomes 50 and 5000 becomes
    // 1000. The tolerance of 0.1 leaves room for rounding between slider and stored zoom.
    for (const auto &[dragged, stored] :
         std::vector<std::pair<double, double>>{{400.0, 400.0}, {20.0, 50.0}, {5000.0, 1000.0}}) {
        slider->setDoubleValue(dragged);
        EXPECT_NEAR(show.assistant->general().sampleRate(), stored, 0.1) << dragged;
    }
}

} // namespace

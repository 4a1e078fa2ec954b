#pragma once

#include "markerassistant/SVMacAudiomarkerAssistantViewController.h"
#include "pane/SVMacModalPrompts.h"

#include "AudioFixtures.h"
#include "core/analysis/BeatSignals.h"

#include "audio/SVAudioPlayer.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QStringList>
#include <functional>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace markerfixtures {

using Assistant = SVMacAudiomarkerAssistantViewController;
using Value = Assistant::Markers::Value;
using ValuePtr = Assistant::Markers::ValuePtr;

struct Marker {
    double time;
    bool active;
};

// Every notification of the assistant, by its short name ("didAddMarker"), in the order posted.
struct NotificationLog {
    QStringList names;
    platform::NotificationCenter::Token token = platform::NotificationCenter::defaultCenter().addObserver(
        QString(), nullptr, [this](const platform::Notification &notification) {
            static const QString prefix = QStringLiteral("SVMacAudiomarkerAssistantViewController.");
            if (notification.name.startsWith(prefix))
                names << notification.name.mid(prefix.size());
        });
};

// Answers the sheet's alerts with `answer`, keeping their identifiers.
struct AlertLog {
    QStringList identifiers;
    int answer = 0;
    std::function<int(const SVMacModalPrompts::Alert &)> previous = SVMacModalPrompts::answerers().alert;
    AlertLog()
    {
        SVMacModalPrompts::answerers().alert = [this](const SVMacModalPrompts::Alert &alert) {
            identifiers << alert.identifier;
            return answer;
        };
    }
    ~AlertLog() { SVMacModalPrompts::answerers().alert = previous; }
};

// An alert no test asked for fails the test instead of waiting for a click.
struct UnexpectedAlerts {
    UnexpectedAlerts()
    {
        SVMacModalPrompts::answerers().alert = [](const SVMacModalPrompts::Alert &alert) {
            ADD_FAILURE() << "unexpected alert " << alert.identifier.toStdString();
            return int(alert.buttons.size()) - 1;
        };
    }
    ~UnexpectedAlerts() { SVMacModalPrompts::answerers().alert = {}; }
};

// A show of slides of 5 s joined by cuts with one song (a click track) on the music track of slide
// `incoming`, spanning `lifetime` slides, and the markers given.
struct AssistantShow : audiofixtures::AudioShow {
    UnexpectedAlerts alerts;
    std::shared_ptr<SVAudioObject> music;
    QString songPath;

    AssistantShow(int slideCount, qsizetype incoming, qint64 lifetime, const std::vector<Marker> &markers,
                  double bpm = 120.0, double seconds = 12.0)
        : AudioShow({})
    {
        document->setSlideObjects(audiofixtures::slidesJoinedByCuts(std::vector<double>(size_t(slideCount), 5.0)));
        document->attachModelAfterReading();
        // A file of its own: the package may link it, and a song rewritten under a player fails its load.
        static int songs = 0;
        songPath = testsupport::temporaryFolder() + QStringLiteral("/song-%1.wav").arg(++songs);
        beatsignals::writeWav(songPath, beatsignals::clickTrack(bpm, seconds));
        music = authoringfixtures::mediaFrom<SVAudioObject>(*document, songPath);
        music->setExternalDurationValue(seconds);
        music->setTag(10);
        music->setLifetime(lifetime);
        music->setFadeinAutomatic(false);
        music->setFadeinOffset(0.0);
        std::vector<std::shared_ptr<SVAudioMarker>> list;
        for (const auto &marker : markers)
            list.push_back(std::make_shared<SVAudioMarker>(marker.time, marker.active, std::nullopt));
        music->setAudioMarkers(list);
        undo().makeChangesWithoutUndoRegistration(
            [&] { slide(incoming)->insertObjectInAudioObjects(music, slide(incoming)->countOfAudioObjects()); });
        document->updateCheckpointTimes();
        undo().removeAllActions();
    }

    std::shared_ptr<Assistant> open() { return Assistant::make(music, document, nullptr); }

    std::vector<double> storedTimes() const
    {
        std::vector<double> times;
        for (const auto &marker : music->audioMarkers())
            times.push_back(marker->time());
        return times;
    }
};

inline std::vector<double> times(const Assistant::Markers::Values &values)
{
    std::vector<double> result;
    for (const auto &value : values)
        result.push_back(value->time());
    return result;
}

inline std::vector<bool> flags(const Assistant::Markers::Values &values)
{
    std::vector<bool> result;
    for (const auto &value : values)
        result.push_back(value->active());
    return result;
}

// Markers every `spacing` seconds from `start`, all active.
inline std::vector<Marker> evenMarkers(int count, double start, double spacing)
{
    std::vector<Marker> markers;
    for (int i = 0; i < count; ++i)
        markers.push_back({start + spacing * i, true});
    return markers;
}

} // namespace markerfixtures

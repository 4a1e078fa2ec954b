/*
 * Changes the audio markers in the list, their times and their active states, and makes each of
 * these changes undoable. A step alters the model, calls updateAudioPlayer() and
 * updateMarkerSlideIndexes() so that playback and slide numbers follow, and registers its inverse
 * if there is an undo manager. Drags arrive in waveform points and become seconds first. Moves of
 * several markers work out a whole vector of times and hand it to setMarkerTimes(), so that one
 * undo takes them all back. Markers are shared pointers: an undo closure holds the marker itself,
 * not a copy.
 */
#include "SVMacAudiomarkerAssistantViewController.h"

#include "pane/SVMacModalPrompts.h"

#include "audio/SVAudioPlayer.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <algorithm>
#include <cmath>

// Every step registers the operation that undoes it, which registers its own inverse in turn: redo works
// the same way. The steps target the controller, so that closing the sheet can take them all away.

namespace {

using Controller = SVMacAudiomarkerAssistantViewController;

// A drag is given in waveform points; a rate that is no positive number moves nothing.
double seconds(double points, double rate)
{
    // Points divided by points per second: 25 points at a rate of 50 give 0.5 seconds. With NaN or
    // infinite input the result is 0.0, so the times it is added to keep their values.
    return std::isfinite(rate) && rate > 0.0 && std::isfinite(points) ? points / rate : 0.0;
}

// The automatic generation stays out of a move or spread, and is on again afterwards.
struct AutomaticPause {
    Controller::Automatic &automatic;
    explicit AutomaticPause(Controller::Automatic &a) : automatic(a) { automatic.isEnabled = false; }
    // Runs when the caller's scope ends, so a guessBPM() called in that scope still finds the
    // generation switched off.
    ~AutomaticPause() { automatic.isEnabled = true; }
};

} // namespace

// Puts a marker at the player's current position. The overload below does the list work and
// registers the undo; didFireAudioMarker() follows when the new marker is already in the list.
void SVMacAudiomarkerAssistantViewController::addMarker(bool active)
{
    addMarker(std::make_shared<Markers::Value>(m_playback.audioPlayer->currentTime(), active));
    m_undoName = SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Add"));
    didFireAudioMarker(*m_playback.audioPlayer);
}

void SVMacAudiomarkerAssistantViewController::addMarker(const Markers::ValuePtr &value)
{
    if (!value)
        return;
    auto values = m_markers->values();
    values.push_back(value);
    m_markers->setValues(std::move(values));
    updateAudioPlayer();
    updateMarkerSlideIndexes();
    // Undo and redo pass the same object back and forth, so older steps that captured this marker
    // still act on the one in the list.
    if (auto *manager = undoManager())
        manager->registerUndoOperation(self(), QStringLiteral("addMarker(_:)"),
                                       [value](Controller &controller) { controller.deleteMarker(value); });
    // Also sent when a deletion is undone, because deleteMarker() registers this method as its
    // inverse.
    post(didAddMarker);
}

void SVMacAudiomarkerAssistantViewController::deleteMarker(const Markers::ValuePtr &value)
{
    if (!value)
        return;
    auto values = m_markers->values();
    // Compares pointers, not times: another marker at the same time stays.
    std::erase(values, value);
    m_markers->setValues(std::move(values));
    updateAudioPlayer();
    updateMarkerSlideIndexes();
    if (auto *manager = undoManager())
        manager->registerUndoOperation(self(), QStringLiteral("deleteMarker(_:)"),
                                       [value](Controller &controller) { controller.addMarker(value); });
    post(didDeleteMarker);
}

void SVMacAudiomarkerAssistantViewController::deleteAllMarkers()
{
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("audiomarkerAssistant.deleteAll");
    alert.message = SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Delete All"));
    alert.informativeText = SVMacAudiomarkerAssistantViewController::localizedString(
        QStringLiteral("Do you want to delete all audiomarkers?"));
    alert.buttons = {SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Delete")),
                     SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Cancel"))};
    alert.parent = window();
    // Delete is the first button and answers with 0; any other result leaves the markers alone.
    if (SVMacModalPrompts::runAlert(alert) != 0)
        return;
    // A button, not a drag: no gesture's group closes under the name, so the step is named here.
    m_undoName = SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Delete All"));
    // Lives until the method returns, so the operation that setMarkers() registers falls into the
    // named group.
    const platform::UndoGroupGuard step(undoManager(), m_undoName);
    setMarkers({});
}

void SVMacAudiomarkerAssistantViewController::setMarkers(const Markers::Values &values)
{
    // Read before the replacement, for the undo. The list holds pointers, so it brings back which
    // markers there were, not the times or active states they had.
    auto old = m_markers->values();
    m_markers->setValues(values);
    if (auto *manager = undoManager())
        manager->registerUndoOperation(self(), QStringLiteral("setMarkers(_:)"),
                                       [old](Controller &controller) { controller.setMarkers(old); });
    updateAudioPlayer();
    updateMarkerSlideIndexes();
}

void SVMacAudiomarkerAssistantViewController::setMarker(const Markers::ValuePtr &value, double time)
{
    if (!value || !std::isfinite(time))
        return;
    const double old = value->time();
    value->setTime(time);
    updateAudioPlayer();
    updateMarkerSlideIndexes();
    if (auto *manager = undoManager())
        manager->registerUndoOperation(self(), QStringLiteral("setMarker(_:to:)"),
                                       [value, old](Controller &controller) { controller.setMarker(value, old); });
}

// Shifts a single marker by a drag distance in points. The undo sets the old absolute time through
// setMarker() instead of subtracting the shift, so no rounding error stays behind.
void SVMacAudiomarkerAssistantViewController::moveMarker(const Markers::ValuePtr &value, double delta)
{
    if (!value)
        return;
    const AutomaticPause pause(m_automatic);
    const double rate = m_general.sampleRate();
    const double old = value->time();
    value->setTime(old + seconds(delta, rate));
    updateAudioPlayer();
    updateMarkerSlideIndexes();
    if (auto *manager = undoManager())
        manager->registerUndoOperation(self(), QStringLiteral("setMarker(_:to:)"),
                                       [value, old](Controller &controller) { controller.setMarker(value, old); });
    m_undoName = SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Move"));
    // Of the single moves, only one of the marker at the front of the list leads to a new BPM
    // guess.
    if (!m_markers->values().empty() && m_markers->values().front() == value)
        guessBPM();
}

void SVMacAudiomarkerAssistantViewController::setMarkerTimes(const std::vector<double> &times)
{
    // Has to be read before the loop, which overwrites the times in the marker objects themselves.
    const auto old = markerTimes();
    const auto &values = m_markers->values();
    // Times belong to markers by index. Surplus entries on either side are ignored, and an entry
    // that is not finite leaves its marker as it is.
    const size_t count = std::min(values.size(), times.size());
    for (size_t i = 0; i < count; ++i) {
        if (std::isfinite(times[i]))
            values[i]->setTime(times[i]);
    }
    updateAudioPlayer();
    updateMarkerSlideIndexes();
    if (auto *manager = undoManager())
        manager->registerUndoOperation(self(), QStringLiteral("setMarkerTimes(_:)"),
                                       [old](Controller &controller) { controller.setMarkerTimes(old); });
}

void SVMacAudiomarkerAssistantViewController::moveAllMarkers(double delta)
{
    const AutomaticPause pause(m_automatic);
    const double shift = seconds(delta, m_general.sampleRate());
    auto times = markerTimes();
    for (double &time : times)
        time += shift;
    setMarkerTimes(times);
    m_undoName = SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Move All"));
    guessBPM();
}

// Shifts the given marker and those after it in the list. With times 1, 2, 3, 4, a start at the
// third and a shift of 0.5 the result is 1, 2, 3.5, 4.5. Unlike moveAllMarkers() it does not guess
// the BPM.
void SVMacAudiomarkerAssistantViewController::moveMarkers(const Markers::ValuePtr &startingWithValue, double delta)
{
    const AutomaticPause pause(m_automatic);
    const double shift = seconds(delta, m_general.sampleRate());
    auto times = markerTimes();
    if (const auto from = m_markers->position(startingWithValue.get())) {
        for (size_t i = *from; i < times.size(); ++i)
            times[i] += shift;
    }
    setMarkerTimes(times);
    m_undoName = SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Move All"));
}

// Spaces all markers evenly around the anchor, which keeps its time, so that the dragged one lands
// where it was dropped. With the anchor at index 1 and 2.0 s, the dragged marker at index 3 and
// 4.0 s and a drag of 1.0 s, the spacing is 3.0 / 2 = 1.5 and four markers get 0.5, 2.0, 3.5 and
// 5.0.
void SVMacAudiomarkerAssistantViewController::spreadAllMarkers(const Markers::ValuePtr &dragged, double delta)
{
    const auto &anchor = m_markers->anchor();
    if (!anchor || !dragged || dragged == anchor)
        return;
    const auto c = m_markers->position(anchor.get());
    const auto b = m_markers->position(dragged.get());
    // Without both in the list, at two positions, the spacing has no meaning.
    if (!c || !b || *c == *b)
        return;
    const AutomaticPause pause(m_automatic);
    const double tc = anchor->time(), tb = dragged->time();
    // The indexes are made signed before subtracting: a marker dragged in front of the anchor
    // gives a negative distance, where unsigned values would wrap around.
    const double spacing =
        (tb - tc + seconds(delta, m_general.sampleRate())) / (double(qint64(*b)) - double(qint64(*c)));
    if (!std::isfinite(spacing))
        return;
    std::vector<double> times(m_markers->values().size());
    for (size_t i = 0; i < times.size(); ++i)
        times[i] = tc + spacing * (double(qint64(i)) - double(qint64(*c)));
    setMarkerTimes(times);
    m_undoName = SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Spread All"));
    guessBPM();
}

// Its own inverse, so undo and redo both register this same method.
void SVMacAudiomarkerAssistantViewController::toggleActive(const Markers::ValuePtr &value)
{
    if (!value)
        return;
    value->setActive(!value->active());
    updateAudioPlayer();
    updateMarkerSlideIndexes();
    if (auto *manager = undoManager())
        manager->registerUndoOperation(self(), QStringLiteral("toggleActive(_:)"),
                                       [value](Controller &controller) { controller.toggleActive(value); });
    post(didSetActive);
}

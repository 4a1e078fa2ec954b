#pragma once

#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

class HVSelectionController;

// The values an options panel copies from the selected objects and pastes onto another selection, or
// resets to the panel's defaults. It keeps value copies, never model objects: a colour, point, transform or
// envelope read at a key path is kept as its plain numbers, so later edits of the source leave the copy as
// it was. One shared instance holds them for the life of the process, across documents; the system
// clipboard is not involved.
//
// Besides the values, the points of the envelope at the copying panel's cross-paste envelope key are kept
// apart, so that one panel's keyframe curve can be pasted onto the envelope at another panel's key (the
// opacity curve of a layer onto the amount curve of its blur).
//
// Reading goes through the selection controller's values at a key path, writing through its setter, which
// sets the value on every selected object (whose setters register undo). Main thread only.
class SVModelPasteboard {
public:
    // Copied values by storage key (see storageKey()).
    using Storage = QHash<QString, QVariant>;
    using PointValuesList = std::vector<SVPoint::Values>;
    // Key paths with the value to write at each (an empty variant writes nothing there), in their order.
    using KeyPathValues = std::vector<std::pair<QString, QVariant>>;

    static SVModelPasteboard &shared();

    // The key path with every "." replaced by "-": the key of its entry in the storage. The selection is
    // always read and written at the key path itself.
    static QString storageKey(const QString &keyPath);

    // A copy replaces or removes the entries of the key paths it copies and leaves all others, so that a
    // value copied in one panel stays pasteable in every panel that has the same key path.
    const Storage &storage() const { return m_storage; }
    void setStorage(Storage storage) { m_storage = std::move(storage); }
    // The points of the envelope the last copy found at its cross-paste envelope key; none when it found none.
    const std::optional<PointValuesList> &lastKnownEnvelopePoints() const { return m_lastKnownEnvelopePoints; }
    void setLastKnownEnvelopePoints(std::optional<PointValuesList> points)
    {
        m_lastKnownEnvelopePoints = std::move(points);
    }

    // Yes when an envelope is found at the envelope key; otherwise no for an empty key path list, and, with
    // requiresAllValues, no as soon as the selection holds other than exactly one distinct value at a key path.
    bool canCopyValues(const QStringList &keyPaths, const std::optional<QString> &crossPasteEnvelopeKey,
                       const HVSelectionController &source, bool requiresAllValues) const;
    // Keeps the points of the envelope at the envelope key (or forgets the last ones when there is none
    // there), then the value at each key path; a key path without a value has its entry removed.
    void copyValues(const QStringList &keyPaths, const std::optional<QString> &crossPasteEnvelopeKey,
                    const HVSelectionController &source);
    // Yes when the envelope key is given and envelope points are kept, or for an empty key path list;
    // with requiresAllValues, no as soon as a key path has no entry.
    bool canPasteValues(const QStringList &keyPaths, const std::optional<QString> &crossPasteEnvelopeKey,
                        const HVSelectionController &target, bool requiresAllValues = true) const;
    // Writes the entry of each key path that has one, in list order, then the kept envelope points at the
    // envelope key: the curve of the last copy wins over an entry of the same key path. One undo step.
    void pasteValues(const QStringList &keyPaths, const std::optional<QString> &crossPasteEnvelopeKey,
                     HVSelectionController &target);
    // Writes each default at its key path, in the list's order; the copied values are neither read nor
    // changed. One undo step.
    void resetValues(HVSelectionController &target, const KeyPathValues &defaults);

    SVModelPasteboard(const SVModelPasteboard &) = delete;
    SVModelPasteboard &operator=(const SVModelPasteboard &) = delete;

private:
    SVModelPasteboard() = default;

    // Writes one value into the selection, a colour, point, transform or envelope component by component,
    // so that the selected objects keep their own child objects and only their numbers change.
    void copy(const QVariant &value, const QString &keyPath, HVSelectionController &target);

    Storage m_storage;
    std::optional<PointValuesList> m_lastKnownEnvelopePoints;
};

/*
 * Supplies the curve tests with a document tied to an undo manager, builders for points and
 * envelopes, and two observers that collect notices. The undo manager is connected in SetUp, so a
 * fixture that overrides it has to call this one before it relies on undo.
 */
#pragma once

#include "document/SVDocument.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/foundation/KVO.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A document with an undo manager that makes one step of every registration, and helpers for points and
// envelopes attached to it.
class CurveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        undoManager->setGroupsByEvent(false);
        document->setUndoManager(undoManager);
    }

    std::shared_ptr<SVPoint> attachedPoint(double x, double y)
    {
        auto point = std::make_shared<SVPoint>(x, y);
        point->setDocument(document);
        return point;
    }

    // The points are new and have no document; the order given is kept, sorted or not.
    static SVEnvelope::PointList pointList(std::initializer_list<SVPoint::Values> values)
    {
        SVEnvelope::PointList points;
        for (const SVPoint::Values &xy : values)
            points.push_back(std::make_shared<SVPoint>(xy));
        return points;
    }

    static std::shared_ptr<SVEnvelope> envelope(std::initializer_list<SVPoint::Values> values)
    {
        return SVModelObject::make<SVEnvelope>(pointList(values));
    }

    std::shared_ptr<SVEnvelope> attachedEnvelope(std::initializer_list<SVPoint::Values> values)
    {
        auto curve = envelope(values);
        curve->setDocument(document);
        return curve;
    }

    // Point lists hold pointers, so comparing them directly would compare identities. Plain pairs
    // let separate points with equal coordinates match.
    static std::vector<SVPoint::Values> coordinates(const SVEnvelope::PointList &points)
    {
        std::vector<SVPoint::Values> result;
        for (const auto &point : points)
            result.push_back(point->values());
        return result;
    }

    // GoogleTest builds a new fixture object for each test, so neither the document nor its undo
    // history carries over.
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::shared_ptr<platform::UndoManager> undoManager = std::make_shared<platform::UndoManager>();
};

// Counts the will-change notices of an object while it lives.
class WillChangeCounter {
public:
    // The callback captures `this`, so the counter must stay where it was built while the token
    // lives.
    explicit WillChangeCounter(SVModelObject &object) : m_token(object.objectWillChange().sink([this] { ++count; })) {}
    int count = 0;

private:
    platform::Cancellable m_token;
};

// Records every change notice of one key path.
class ChangeRecorder {
public:
    ChangeRecorder(const std::shared_ptr<platform::Object> &object, const QString &keyPath,
                   platform::KVO::Options options = platform::KVO::Option::newValue)
        : m_token(object, keyPath, options,
                  [this](platform::Object &, const platform::KeyValueChange &change) { changes.push_back(change); })
    {
    }
    // Declared before the token on purpose of lifetime: the vector exists before the observation
    // starts and is destroyed only after it has ended.
    std::vector<platform::KeyValueChange> changes;

private:
    platform::KVO m_token;
};

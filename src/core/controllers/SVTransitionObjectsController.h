/*
 * Gives typed access to the settings shared by the selected transitions. Each getter and setter
 * pair is a thin wrapper that names one key and leaves the work to the inherited values() and
 * writeValues(), so the class holds no data of its own. The key string alone ties a pair together
 * and to the list from observedKeyPaths(), so a renamed setting has to change in all three places;
 * the compiler does not notice a mismatch.
 */
#pragma once

#include "SVModelObjectsController.h"
#include "model/SVColor.h"

#include <memory>
#include <vector>

// The selection controller of transitions: each setting of the selected transitions as the set of its
// distinct values. The values pass through unchanged; each transition's own setters decide what they take.
class SVTransitionObjectsController : public SVModelObjectsController {
public:
    explicit SVTransitionObjectsController(std::shared_ptr<platform::UndoManager> undoManager);

    static const QStringList &observedKeyPaths();

    // Colours count once for equal components; transitions without a colour add nothing.
    std::vector<qint64> type() const { return values<qint64>(QStringLiteral("type")); }
    // Inside the setters the parameter hides the inherited values() template, so a setter that
    // needs to read first has to qualify the call.
    void setType(const std::vector<qint64> &values) { writeValues(values, QStringLiteral("type")); }
    // Durations of 1.0, 1.0 and 2.5 in the selection come back as two values, so the size of the
    // result does not tell how many transitions are selected.
    std::vector<double> duration() const { return values<double>(QStringLiteral("duration")); }
    void setDuration(const std::vector<double> &values) { writeValues(values, QStringLiteral("duration")); }
    std::vector<double> angle() const { return values<double>(QStringLiteral("angle")); }
    void setAngle(const std::vector<double> &values) { writeValues(values, QStringLiteral("angle")); }
    std::vector<double> softness() const { return values<double>(QStringLiteral("softness")); }
    void setSoftness(const std::vector<double> &values) { writeValues(values, QStringLiteral("softness")); }
    std::vector<double> amount() const { return values<double>(QStringLiteral("amount")); }
    void setAmount(const std::vector<double> &values) { writeValues(values, QStringLiteral("amount")); }
    std::vector<qint64> direction() const { return values<qint64>(QStringLiteral("direction")); }
    void setDirection(const std::vector<qint64> &values) { writeValues(values, QStringLiteral("direction")); }
    std::vector<qint64> option() const { return values<qint64>(QStringLiteral("option")); }
    void setOption(const std::vector<qint64> &values) { writeValues(values, QStringLiteral("option")); }
    // An empty result can also mean that transitions are selected but none of them has a colour.
    std::vector<std::shared_ptr<SVColor>> color() const
    {
        return values<std::shared_ptr<SVColor>>(QStringLiteral("color"));
    }
    void setColor(const std::vector<std::shared_ptr<SVColor>> &values) { writeValues(values, QStringLiteral("color")); }
    std::vector<double> pageCurlAngle() const { return values<double>(QStringLiteral("pageCurlAngle")); }
    void setPageCurlAngle(const std::vector<double> &values) { writeValues(values, QStringLiteral("pageCurlAngle")); }
    std::vector<double> pageCurlShadow() const { return values<double>(QStringLiteral("pageCurlShadow")); }
    void setPageCurlShadow(const std::vector<double> &values) { writeValues(values, QStringLiteral("pageCurlShadow")); }
    std::vector<std::shared_ptr<SVColor>> pageCurlBacksideColor() const
    {
        return values<std::shared_ptr<SVColor>>(QStringLiteral("pageCurlBacksideColor"));
    }
    void setPageCurlBacksideColor(const std::vector<std::shared_ptr<SVColor>> &values)
    {
        writeValues(values, QStringLiteral("pageCurlBacksideColor"));
    }
};

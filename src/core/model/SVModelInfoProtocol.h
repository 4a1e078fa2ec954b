#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// A model object that can say where it stands in its owner's list and describe itself, for logs and
// diagnostics. A model class adopting it overrides description() once for both bases.
class SVModelInfoProtocol {
public:
    virtual ~SVModelInfoProtocol() = default;

    // The position in the owner's list; none for an object that keeps no position.
    virtual std::optional<qint64> index() const = 0;
    virtual QString description() const = 0;

protected:
    SVModelInfoProtocol() = default;
    SVModelInfoProtocol(const SVModelInfoProtocol &) = default;
    SVModelInfoProtocol &operator=(const SVModelInfoProtocol &) = default;
};

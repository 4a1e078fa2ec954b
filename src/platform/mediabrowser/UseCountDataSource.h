#pragma once

#include <QString>
#include <QtGlobal>

namespace platform::mediabrowser {

// Answers how often the front document uses a media file, by the browser's identifier of the file.
class UseCountDataSource {
public:
    virtual ~UseCountDataSource() = default;
    virtual qint64 useCount(const QString &identifier) const = 0;

protected:
    UseCountDataSource() = default;
    UseCountDataSource(const UseCountDataSource &) = default;
    UseCountDataSource &operator=(const UseCountDataSource &) = default;
};

} // namespace platform::mediabrowser

#pragma once

#include "platform/foundation/HVLogger.h"

#include <QString>
#include <QStringList>
#include <mutex>

namespace testsupport {

// Lines written to a logger while it lives, with the logger open to every level meanwhile, or (with
// `Levels::asConfigured`) only those that pass the level the logger has, as the log file gets them.
class LogCapture {
public:
    enum class Levels { all, asConfigured };
    explicit LogCapture(platform::HVLogger &logger, Levels levels = Levels::all);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // The lines that contain the text.
    QStringList linesContaining(const QString &text) const;
    void clear();

private:
    platform::HVLogger &m_logger;
    platform::HVLogger::Level m_level;
    platform::HVLogger::DestinationID m_id;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

} // namespace testsupport

/*
 * Registers a logger destination that copies messages into a list under a mutex; destruction
 * removes it before restoring the level read at construction.
 */
#include "LogCapture.h"

namespace testsupport {

LogCapture::LogCapture(platform::HVLogger &logger, Levels levels) : m_logger(logger), m_level(logger.maxLevel())
{
    if (levels == Levels::all)
        m_logger.setMaxLevel(platform::HVLogger::Level::verbose);
    m_id = m_logger.addDestination(
        [this](platform::HVLogger::Level, const QString &message, const platform::HVLogger::Location &) {
            std::lock_guard lock(m_mutex);
            m_lines.append(message);
        });
}

LogCapture::~LogCapture()
{
    m_logger.removeDestination(m_id);
    m_logger.setMaxLevel(m_level);
}

QStringList LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

QStringList LogCapture::linesContaining(const QString &text) const
{
    QStringList matching;
    // lines() hands back a copy and releases the mutex first, so a message logged from another
    // thread during the search neither blocks nor disturbs the loop.
    for (const QString &line : lines())
        if (line.contains(text))
            matching.append(line);
    return matching;
}

void LogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

} // namespace testsupport

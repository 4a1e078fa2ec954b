/*
 * Answers use counts through one shared controller that forwards to whichever data source is still
 * alive.
 */
#include "StatisticsController.h"

namespace platform::mediabrowser {

const QString StatisticsController::didChangeNotification = QStringLiteral("StatisticsController.didChange");
const QString StatisticsController::identifierKey = QStringLiteral("identifier");

StatisticsController &StatisticsController::shared()
{
    static StatisticsController controller;
    return controller;
}

qint64 StatisticsController::useCount(const QString &identifier) const
{
    // The local shared_ptr keeps the data source alive for the whole call.
    const auto source = dataSource();
    return source ? source->useCount(identifier) : 0;
}

} // namespace platform::mediabrowser

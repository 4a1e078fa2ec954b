#pragma once

#include "UseCountDataSource.h"

#include <QString>
#include <memory>

namespace platform::mediabrowser {

// The media browser's use-count badges: they read the counts of the data source handed over last (the
// front document's authoring controller). Main thread only.
class StatisticsController {
public:
    // Posted when counts changed; userInfo "identifier" names the file, absent when any count may have.
    static const QString didChangeNotification;
    static const QString identifierKey;

    static StatisticsController &shared();

    // Held weakly: a closed document's controller stops answering by itself.
    void setDataSource(const std::shared_ptr<UseCountDataSource> &dataSource) { m_dataSource = dataSource; }
    std::shared_ptr<UseCountDataSource> dataSource() const { return m_dataSource.lock(); }
    // 0 without a data source.
    qint64 useCount(const QString &identifier) const;

private:
    std::weak_ptr<UseCountDataSource> m_dataSource;
};

} // namespace platform::mediabrowser

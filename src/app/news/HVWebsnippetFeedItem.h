#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

// One news item of a feed.
struct HVWebsnippetFeedItem {
    QString subject;
    QUrl link;
    // None when the feed gives no date or one that cannot be read.
    std::optional<QDateTime> date;
};

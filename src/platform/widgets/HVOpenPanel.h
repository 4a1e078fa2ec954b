#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// A modal open panel. The handler gets the chosen URLs and is not called when the user cancels.
struct HVOpenPanel {
    struct Options {
        QString title;
        QString message;
        QString buttonLabel;
        std::optional<QUrl> directoryURL;
        // Name filters such as "*.jpg"; empty allows every file.
        QStringList allowedNameFilters;
        bool canChooseFiles = true;
        bool canChooseDirectories = false;
        bool allowsMultipleSelection = false;
    };
    using Runner = std::function<std::optional<QList<QUrl>>(QWidget *parent, const Options &options)>;

    static void presentModal(QWidget *parent, const Options &options,
                             const std::function<void(const QList<QUrl> &)> &handler);

    // Replaces the file dialog (tests answer the panel without a user); an empty runner restores it.
    static void setRunner(Runner runner);
};

} // namespace platform

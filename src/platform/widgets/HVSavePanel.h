#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// A modal save panel. The handler is called once: with the chosen URL, or with none when the user cancels.
// A name typed without one of the allowed extensions gets the first of them.
struct HVSavePanel {
    struct Options {
        QString title;
        QString message;
        QString buttonLabel;
        QString defaultFilename;
        std::optional<QUrl> directoryURL;
        // Extensions without the dot ("mp4"); empty allows every name.
        QStringList allowedExtensions;
    };
    using Runner = std::function<std::optional<QUrl>(QWidget *parent, const Options &options)>;

    static void presentModal(QWidget *parent, const Options &options,
                             const std::function<void(const std::optional<QUrl> &)> &handler);
    // The chosen path with an allowed extension: kept when it has one (in any case), else the first appended.
    static QString withAllowedExtension(const QString &path, const QStringList &allowedExtensions);

    // Replaces the file dialog (tests answer the panel without a user); an empty runner restores it.
    static void setRunner(Runner runner);
};

} // namespace platform

#pragma once

#include "platform/mediabrowser/Object.h"

#include <QString>
#include <functional>
#include <memory>

class QMenu;

// How the objects of a container behave in their cells: the context menu, the line under the name and Quick
// Look. The grid paints every cell alike (thumbnail, name, that line, use-count badge, disabled look) and asks
// its container's cell for the rest. Main thread.
class ObjectCell {
public:
    // Opens the files of objects that are neither sounds nor snippets in the preview window; the program
    // installs it.
    static std::function<void(const std::shared_ptr<platform::mediabrowser::Object> &)> &quickLookHandler();

    virtual ~ObjectCell() = default;
    // The type name, as identifiers and the tutorial see it.
    virtual QString typeName() const = 0;
    // "HVMediaBrowser." and the type name.
    QString identifier() const { return QStringLiteral("HVMediaBrowser.") + typeName(); }

    // The component's menu: Quick Look, Show in Folder, Get Info.
    virtual void buildContextMenu(QMenu &menu, const std::shared_ptr<platform::mediabrowser::Object> &object) const;
    // Inserts an item at the index (past the end: appended).
    static void addMenuItem(QMenu &menu, int index, const QString &title, bool checked, std::function<void()> action);
    // The line under the name: the file's size, a sound's length.
    virtual QString detailText(const platform::mediabrowser::Object &object) const;
    virtual void quickLook(const std::shared_ptr<platform::mediabrowser::Object> &object) const;
    // A double-click on the object's cell; nothing unless the cell says otherwise.
    virtual void open(const std::shared_ptr<platform::mediabrowser::Object> &object) const { (void)object; }
};

class ImageObjectCell : public ObjectCell {
public:
    QString typeName() const override { return QStringLiteral("ImageObjectCell"); }
};

class AudioObjectCell : public ObjectCell {
public:
    QString typeName() const override { return QStringLiteral("AudioObjectCell"); }
    QString detailText(const platform::mediabrowser::Object &object) const override;
    // Plays the sound in the shared audio preview.
    void open(const std::shared_ptr<platform::mediabrowser::Object> &object) const override;
    // Plays the sound in the sound's Quick Look window, under its title, or closes that window.
    void quickLook(const std::shared_ptr<platform::mediabrowser::Object> &object) const override;
};

// Images and movies, and sounds: "Reveal in Slideshow" at index 3 for media the front show uses, which posts
// revealUseNotification with the object's identifier.
class SVMacImageObjectCell : public ImageObjectCell {
public:
    static const QString revealUseNotification;
    QString typeName() const override { return QStringLiteral("SVMacImageObjectCell"); }
    void buildContextMenu(QMenu &menu, const std::shared_ptr<platform::mediabrowser::Object> &object) const override;
    // Inserts the reveal item when the object is used.
    static void addRevealItem(QMenu &menu, const platform::mediabrowser::Object &object);
};

class SVMacAudioObjectCell : public AudioObjectCell {
public:
    QString typeName() const override { return QStringLiteral("SVMacAudioObjectCell"); }
    void buildContextMenu(QMenu &menu, const std::shared_ptr<platform::mediabrowser::Object> &object) const override;
};

// A music snippet: its slide count in place of the size, when its metadata hold one.
class SVMacMusicSnippetCell : public AudioObjectCell {
public:
    QString typeName() const override { return QStringLiteral("SVMacMusicSnippetCell"); }
    QString detailText(const platform::mediabrowser::Object &object) const override;
};

// A visual snippet: Quick Look shows it in the snippet preview panel, or hides the panel when it is shown.
class SVMacVisualSnippetCell : public ImageObjectCell {
public:
    // The snippet preview panel, as the program installs it.
    struct SnippetPreview {
        std::function<bool()> isVisible;
        std::function<void()> hide;
        std::function<void(const QUrl &)> show;
        // The browser's selection moved to this snippet (none: to no snippet).
        std::function<void(const std::optional<QUrl> &)> didSelect;
    };
    static SnippetPreview &snippetPreview();

    QString typeName() const override { return QStringLiteral("SVMacVisualSnippetCell"); }
    void quickLook(const std::shared_ptr<platform::mediabrowser::Object> &object) const override;
};

// "n slides", "1 slide".
QString slidePhrase(qint64 count);

/*
 * Builds the insert entries of the menu table by wrapping each command in a handler that holds the
 * commands object weakly. A chosen item locks it and runs one method; its validation asks whether
 * the object still exists.
 */
#include "SVStoryboardInsertMenuItemHandlers.h"

#include "SVStoryboardInsertCommands.h"
#include "pane/SVPaneHandlers.h"

#include "document/SVTypeIdentifier.h"

HVMenuItemHandlers storyboardInsertMenuItemHandlers(const SVPaneContext &context,
                                                    const std::shared_ptr<SVStoryboardInsertCommands> &commands)
{
    const std::weak_ptr<SVStoryboardInsertCommands> weak = commands;
    // The context is captured by reference because this helper runs only while the table is being
    // built; the closures it makes capture just the weak pointer and the action.
    const auto command = [&context, weak](const char *identifier,
                                          std::function<void(SVStoryboardInsertCommands &)> run) {
        return panehandlers::handler(
            context, QString::fromLatin1(identifier),
            [weak, run](const SVPaneContext &, QAction &) {
                // The lock keeps the commands alive for the whole run, including the event loop of
                // a modal file dialog.
                if (const auto locked = weak.lock())
                    run(*locked);
            },
            [weak](const SVPaneContext &, QAction &) { return !weak.expired(); });
    };
    // The promise of insertVisualFiles is dropped here, as the command tells the user of problems
    // itself.
    const auto files = [&command](const char *identifier, QStringList types) {
        return command(identifier, [types](SVStoryboardInsertCommands &c) { c.insertVisualFiles(types); });
    };
    return {
        files("slideshow.insert.images", {SVTypeIdentifier::image, SVTypeIdentifier::pdf}),
        files("slideshow.insert.videos", {SVTypeIdentifier::movie}),
        files("slideshow.insert.text", {QStringLiteral("public.rtf"), QStringLiteral("public.plain-text")}),
        files("slideshow.insert.map", {QStringLiteral("gpx")}),
        command("slideshow.insert.audio", [](SVStoryboardInsertCommands &c) { c.insertAudioFile(); }),
        command("slideshow.insert.blank-slide", [](SVStoryboardInsertCommands &c) { c.insertBlankSlide(); }),
        command("slideshow.insert.text-layer", [](SVStoryboardInsertCommands &c) { c.addText(); }),
    };
}

#pragma once

#include "platform/mediabrowser/Source.h"

// The base of the snippet sources: it turns the plain folders directly below the snippets folder into
// snippet folder containers, in listing order. The visual and music sources install loaders of their own.
class SVSnippetFolderSource : public platform::mediabrowser::FolderSource {
public:
    // No filter: a plain folder filter.
    explicit SVSnippetFolderSource(std::shared_ptr<platform::mediabrowser::FolderFilter> filter = nullptr);

    // Worker thread. Throws ContainerError: unsupportedFilter for a filter that is no folder filter,
    // listingFailed when the root cannot be listed. Empty without a snippets folder.
    virtual std::vector<std::shared_ptr<platform::mediabrowser::Container>>
    loadSnippetContainers(const std::optional<QVariantMap> &state,
                          const std::shared_ptr<platform::mediabrowser::Object::Filter> &filter) const;

protected:
    // Installs a loader that calls `load` of this source while it lives.
    template <class Self>
    void installLoader(std::vector<std::shared_ptr<platform::mediabrowser::Container>> (Self::*load)(
        const std::optional<QVariantMap> &, const std::shared_ptr<platform::mediabrowser::Object::Filter> &) const)
    {
        loader.loadHandler = [this, load](const std::optional<QVariantMap> &state,
                                          const std::shared_ptr<platform::mediabrowser::Object::Filter> &filter) {
            // The source is held by the load that calls this (Source::load), so `this` lives.
            return (static_cast<const Self *>(this)->*load)(state, filter);
        };
    }

    // The filter as a folder filter; throws ContainerError (unsupportedFilter) otherwise.
    static std::shared_ptr<platform::mediabrowser::FolderFilter>
    folderFilter(const std::shared_ptr<platform::mediabrowser::Object::Filter> &filter);
};

/*
 * Supplies the browser with the visual snippets of one folder and drops what it has loaded when
 * the shared stage size changes. make() builds the container and subscribes it; createObject()
 * then turns each snippet package into an object with its first enabled state. The reload is
 * queued on the main queue, so it runs after the notification has reached the objects and filters.
 */
#include "SVVisualSnippetContainer.h"

#include "snippets/SVVisualSnippetFilter.h"
#include "snippets/SVVisualSnippetObject.h"

#include "platform/foundation/DispatchQueue.h"

using platform::mediabrowser::FolderFilter;
using platform::mediabrowser::Object;

SVVisualSnippetContainer::SVVisualSnippetContainer(const QUrl &url, std::shared_ptr<FolderFilter> filter,
                                                   RemoveHandler removeHandler)
    : SVSnippetFolderContainer(url, std::nullopt, std::move(filter), std::move(removeHandler))
{
}

std::shared_ptr<SVVisualSnippetContainer>
SVVisualSnippetContainer::make(const QUrl &url, std::shared_ptr<FolderFilter> filter, RemoveHandler removeHandler)
{
    auto container = std::make_shared<SVVisualSnippetContainer>(url, std::move(filter), std::move(removeHandler));
    // Subscribing needs a weak pointer to the finished container, which its constructor cannot
    // give, so one built without make() does not follow the stage size.
    container->observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        SVVisualSnippetFilter::didChangeStageSizeNotification, nullptr,
        [weak = std::weak_ptr<SVVisualSnippetContainer>(container)](const platform::Notification &) {
            // After every object and filter has taken the new size in this same delivery.
            platform::DispatchQueue::main().async([weak] {
                if (const auto self = weak.lock())
                    self->invalidateLoaded();
            });
        }));
    return container;
}

std::shared_ptr<Object> SVVisualSnippetContainer::createObject(const QUrl &url, const FolderFilter &) const
{
    requireExisting(url);
    if (!isSnippet(url))
        return nullptr;
    const std::shared_ptr<SVVisualSnippetObject> object = SVVisualSnippetObject::make(url);
    // A new object has not heard any notification yet, so its state is set here; later changes
    // reach it through its own observer.
    object->setEnabled(SVVisualSnippetFilter::aspectRatioMatches(object->settings().get()));
    return object;
}

QStringList SVVisualSnippetContainer::mediaTypes() const
{
    return {platform::mediabrowser::MediaType::snippet};
}

QStringList SVVisualSnippetContainer::allowedSortTypes() const
{
    using namespace platform::mediabrowser;
    return {SortType::never, SortType::alphabetical, SortType::rating};
}

/*
 * Presents one folder of snippet packages to the media browser. The folder container base holds
 * the objects, while this class supplies the display name, turns URLs into snippet objects and
 * words the object count. The static type and existence checks need no container, so subclasses
 * can use them in their own filters.
 */
#include "SVSnippetFolderContainer.h"

#include "import/SVDraggedFile.h"
#include "snippets/SVSnippetObject.h"
#include "snippets/SVSnippetTexts.h"

#include "document/SVTypeIdentifier.h"

#include <QFile>

#include <filesystem>
#include <system_error>

using platform::mediabrowser::FolderFilter;
using platform::mediabrowser::Object;
using platform::mediabrowser::ObjectError;

SVSnippetFolderContainer::SVSnippetFolderContainer(const QUrl &url, const std::optional<QString> &,
                                                   std::shared_ptr<FolderFilter> filter, RemoveHandler removeHandler)
    : FolderContainer(url, SVSnippetTexts::folderDisplayName(url), std::move(filter), std::move(removeHandler))
{
}

bool SVSnippetFolderContainer::isSnippet(const QUrl &url)
{
    return SVDraggedFile::isSnippetType(SVTypeIdentifier::forFile(url.toLocalFile()));
}

void SVSnippetFolderContainer::requireExisting(const QUrl &url)
{
    // The error code overload keeps filesystem exceptions from escaping, so callers see an
    // ObjectError. A link whose target is gone still counts as existing.
    std::error_code error;
    const auto status = std::filesystem::symlink_status(
        std::filesystem::path(QFile::encodeName(url.toLocalFile()).toStdString()), error);
    if (error || !std::filesystem::exists(status))
        throw ObjectError(ObjectError::Code::fileMissing,
                          QStringLiteral("The file %1 is missing").arg(url.toLocalFile()));
}

std::shared_ptr<Object> SVSnippetFolderContainer::createObject(const QUrl &url, const FolderFilter &) const
{
    // Checked before the type, so a vanished file throws instead of being passed over as a null
    // object.
    requireExisting(url);
    if (!isSnippet(url))
        return nullptr;
    return std::make_shared<SVSnippetObject>(url);
}

QString SVSnippetFolderContainer::localizedObjectCount() const
{
    return SVSnippetTexts::filesText(qint64(objects().size()));
}

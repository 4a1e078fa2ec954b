#include "SVFileRef.h"

#include "SVDocumentError.h"
#include "SVTypeIdentifier.h"

#include "platform/foundation/FileFacts.h"

#include <QDir>

SVFileRef::SVFileRef() : SVModelObject(nullptr, nullptr)
{
}

SVFileRef::SVFileRef(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent)
{
}

SVFileRef::SVFileRef(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
}

SVFileRef::SVFileRef(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                     const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
}

SVFileRef::SVFileRef(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
}

SVFileRef::~SVFileRef() = default;

bool SVFileRef::exists() const
{
    const std::optional<QUrl> location = url();
    return location && platform::FileFacts::exists(*location);
}

bool SVFileRef::isReadable() const
{
    const std::optional<QUrl> location = url();
    return location && platform::FileFacts::isReadable(*location);
}

bool SVFileRef::isWritable() const
{
    const std::optional<QUrl> location = url();
    return location && platform::FileFacts::isWritable(*location);
}

std::optional<QString> SVFileRef::uti() const
{
    const std::optional<QUrl> location = url();
    return location ? utiOf(*location) : std::nullopt;
}

std::optional<QString> SVFileRef::utiOf(const QUrl &url)
{
    if (!platform::FileFacts::exists(url))
        return std::nullopt;
    return SVTypeIdentifier::forFile(url.toLocalFile());
}

bool SVFileRef::utiConforms(const QString &parent) const
{
    const std::optional<QString> type = uti();
    return type && SVTypeIdentifier::conforms(*type, parent);
}

bool SVFileRef::isImageFile() const
{
    return utiConforms(SVTypeIdentifier::image);
}

bool SVFileRef::isPDFFile() const
{
    return utiConforms(SVTypeIdentifier::pdf);
}

bool SVFileRef::isVideoFile() const
{
    return utiConforms(SVTypeIdentifier::movie);
}

bool SVFileRef::isAudioFile() const
{
    return utiConforms(SVTypeIdentifier::audio);
}

bool SVFileRef::isEqual(const platform::Object &other) const
{
    return sameFile(*this, other);
}

bool SVFileRef::sameFile(const platform::Object &a, const platform::Object &b)
{
    if (&a == &b)
        return true;
    const auto *first = dynamic_cast<const SVFileRef *>(&a);
    const auto *second = dynamic_cast<const SVFileRef *>(&b);
    return first && second && first->path() == second->path();
}

bool SVFileRef::areEqual(const std::shared_ptr<const SVFileRef> &a, const std::shared_ptr<const SVFileRef> &b)
{
    if (!a || !b)
        return !a && !b;
    return sameFile(*a, *b);
}

std::optional<QString> SVFileRef::pathOf(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    return url->isLocalFile() ? url->toLocalFile() : url->path();
}

QStringList SVFileRef::archiveClassChain() const
{
    return archiveClassChain(instanceClassName());
}

QStringList SVFileRef::archiveClassChain(const QString &className)
{
    return {className, QStringLiteral("SVFileRef"), QStringLiteral("SVModelObject"), QStringLiteral("NSObject")};
}

QUrl SVFileRef::appending(const QUrl &folder, const QString &relative)
{
    QString path = folder.toLocalFile();
    if (!path.endsWith(u'/'))
        path += u'/';
    return QUrl::fromLocalFile(path + relative);
}

bool SVFileRef::isPlainFilename(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

bool SVFileRef::isInsideFolder(const QUrl &url, const std::optional<QUrl> &folder)
{
    if (!folder || !isFileURL(url) || !isFileURL(*folder))
        return false;
    const QString base = QDir::cleanPath(folder->toLocalFile());
    return QDir::cleanPath(url.toLocalFile()).startsWith(base.endsWith(u'/') ? base : base + u'/');
}

std::optional<QUrl> SVFileRef::fileInFolder(const std::optional<QUrl> &root, const QString &folder, const QString &name)
{
    if (!root || !isFileURL(*root) || !isPlainFilename(name))
        return std::nullopt;
    return appending(*root, folder + u'/' + name);
}

void SVFileRef::requirePlainFilename(const QString &name)
{
    if (!isPlainFilename(name))
        throw SVDocumentException(SVDocumentError::corruptedFileFormat,
                                  QStringLiteral("file name leaves its folder: ") + name);
}

#pragma once

// Packages built by hand the way someone who sends a crafted slideshow would build them: a real saved
// package whose "Slideshow.plist" is then edited entry by entry, and a canary folder beside it that no
// step of opening, rendering or saving may open, read or change.

#include "DocumentFixtures.h"
#include "FileLookupRecorder.h"

#include "document/SVDocumentConstants.h"
#include "document/SVDocumentError.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVRasterPreviewStageView.h"

#include "support/TestSupport.h"

#include "platform/coding/PropertyList.h"
#include "platform/foundation/DebounceScheduler.h"
#include "platform/media/MediaFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

namespace craftedpackages {

// A folder of files that must stay unread and unchanged. The watch reports every open and read of the
// folder and its files (access times are not trusted: mounts may not keep them).
class CanaryFolder {
public:
    explicit CanaryFolder(QString path) : m_path(std::move(path))
    {
        QDir().mkpath(m_path);
        mediafixtures::writeFile(file(QStringLiteral("secret.jpg")), mediafixtures::jpegWithOrientation(48, 32, 0));
        mediafixtures::writeFile(file(QStringLiteral("notes.txt")), QByteArrayLiteral("private notes\n"));
        m_before = snapshot();
        m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_watch >= 0)
            ::inotify_add_watch(m_watch, QFile::encodeName(m_path).constData(),
                                IN_ACCESS | IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_TO |
                                    IN_MOVED_FROM);
        // The watch sees opening and reading; asking whether a file exists, or for its status, shows only in
        // the file calls themselves.
        filelookups::startRecording(QFileInfo(m_path).fileName());
    }
    ~CanaryFolder()
    {
        if (m_watch >= 0) {
            ::close(m_watch);
            filelookups::stopRecording();
        }
    }
    CanaryFolder(const CanaryFolder &) = delete;
    CanaryFolder &operator=(const CanaryFolder &) = delete;

    const QString &path() const { return m_path; }
    QString file(const QString &name) const { return m_path + u'/' + name; }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(file(name)); }
    bool isWatched() const { return m_watch >= 0; }

    // Every entry touched since the watch began ("." for the folder itself, "looked up <path>" for a path
    // into the folder that a file call named, whether or not it was there), and whether the contents are
    // still byte for byte what they were. Ends the watch: the comparison reads the files itself.
    struct Report {
        QStringList touched;
        bool unchanged = false;
    };
    Report finish()
    {
        Report report;
        if (m_watch >= 0) {
            alignas(inotify_event) char buffer[4096];
            for (ssize_t length; (length = ::read(m_watch, buffer, sizeof buffer)) > 0;) {
                for (ssize_t offset = 0; offset < length;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
                    const QString name = event->len ? QFile::decodeName(event->name) : QStringLiteral(".");
                    if (!report.touched.contains(name))
                        report.touched << name;
                    offset += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
            ::close(m_watch);
            m_watch = -1;
            for (const QString &path : filelookups::stopRecording()) {
                if (!report.touched.contains(QStringLiteral("looked up ") + path))
                    report.touched << QStringLiteral("looked up ") + path;
            }
        }
        report.unchanged = snapshot() == m_before;
        return report;
    }

private:
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator entries(m_path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString entry = entries.next();
            files.insert(entry, mediafixtures::readFile(entry));
        }
        return files;
    }

    QString m_path;
    QMap<QString, QByteArray> m_before;
    int m_watch = -1;
};

// One step of a path through the stored tree: a dictionary key or an array index.
using PlistPath = QStringList;
inline PlistPath operator/(PlistPath path, const QString &step)
{
    path << step;
    return path;
}
// What an entry becomes; none removes it.
using PlistEdit = std::function<std::optional<platform::PlistValue>(const platform::PlistValue *current)>;

inline std::optional<platform::PlistValue> edited(const platform::PlistValue *value, PlistPath path,
                                                  const PlistEdit &edit)
{
    if (path.isEmpty())
        return edit(value);
    const QString step = path.takeFirst();
    if (!value)
        return std::nullopt;
    if (const platform::PlistDictionary *dictionary = value->dictionaryIf()) {
        platform::PlistDictionary copy = *dictionary;
        if (std::optional<platform::PlistValue> changed = edited(copy.find(step), path, edit))
            copy.insert(step, std::move(*changed));
        else
            copy.remove(step);
        return platform::PlistValue(std::move(copy));
    }
    if (const platform::PlistArray *array = value->arrayIf()) {
        platform::PlistArray copy = *array;
        bool isIndex = false;
        const qsizetype index = step.toLongLong(&isIndex);
        if (!isIndex || index < 0 || index >= qsizetype(copy.size()))
            return *value;
        if (std::optional<platform::PlistValue> changed = edited(&copy[size_t(index)], path, edit))
            copy[size_t(index)] = std::move(*changed);
        else
            copy.erase(copy.begin() + index);
        return platform::PlistValue(std::move(copy));
    }
    return *value;
}

// Edits that set an entry to a value, or remove it.
inline PlistEdit setTo(platform::PlistValue value)
{
    return [value = std::move(value)](const platform::PlistValue *) { return value; };
}
inline PlistEdit removed()
{
    return [](const platform::PlistValue *) { return std::nullopt; };
}

inline const platform::PlistValue *entryAt(const platform::PlistValue &root, const PlistPath &path)
{
    const platform::PlistValue *value = &root;
    for (const QString &step : path) {
        if (const platform::PlistDictionary *dictionary = value ? value->dictionaryIf() : nullptr)
            value = dictionary->find(step);
        else if (const platform::PlistArray *array = value ? value->arrayIf() : nullptr)
            value = step.toULongLong() < array->size() ? &(*array)[step.toULongLong()] : nullptr;
        else
            return nullptr;
    }
    return value;
}

inline QString plistPath(const QString &package)
{
    return package + QStringLiteral("/Slideshow.plist");
}

inline platform::PlistValue readPlist(const QString &package)
{
    return platform::PropertyList::read(mediafixtures::readFile(plistPath(package)));
}

inline void writePlist(const QString &package, const platform::PlistValue &root)
{
    mediafixtures::writeFile(plistPath(package), platform::PropertyList::writeXML(root));
}

// Stored paths of the base package's entries.
namespace at {
inline PlistPath photoLayer()
{
    return {QStringLiteral("slides"), QStringLiteral("0"), QStringLiteral("visualItems"), QStringLiteral("0")};
}
inline PlistPath photoFileRef()
{
    return photoLayer() / QStringLiteral("fileRef");
}
inline PlistPath titleLayer()
{
    return {QStringLiteral("slides"), QStringLiteral("1"), QStringLiteral("visualItems"), QStringLiteral("0")};
}
inline PlistPath audio()
{
    return {QStringLiteral("slides"), QStringLiteral("0"), QStringLiteral("audioItems"), QStringLiteral("0")};
}
inline PlistPath slide(int index)
{
    return {QStringLiteral("slides"), QString::number(index)};
}
inline PlistPath settings()
{
    return {QStringLiteral("settings")};
}
} // namespace at

// A saved three-slide package (a photo layer and a sound on the first slide, a title on the second, a
// background picture in the settings) below a fresh folder, with a canary folder beside it.
class CraftedPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testsupport::temporaryFolder();
        package = root + QStringLiteral("/Crafted.svs");
        platform::DebounceScheduler::shared().setManualClock(true);
        writeBasePackage();
        canary.emplace(root + QStringLiteral("/outside"));
        ASSERT_TRUE(canary->isWatched());
    }

    void TearDown() override
    {
        documentfixtures::settle();
        SVSlideObject::setPreviewStageView(nullptr);
        platform::DebounceScheduler::shared().setManualClock(false);
    }

    void edit(const PlistPath &path, const PlistEdit &change)
    {
        const platform::PlistValue current = readPlist(package);
        writePlist(package, edited(&current, path, change).value_or(platform::PlistValue()));
    }

    // Opens the package, or answers the error that refused it.
    struct Opened {
        std::shared_ptr<SVMacDocument> document;
        std::string error;
    };
    static Opened open(const QString &path)
    {
        Opened opened;
        try {
            opened.document = SVMacDocument::open(QUrl::fromLocalFile(path), SVDocumentFileUTI);
            opened.document->setAllowSaving(true);
            testsupport::spinUntil([&] { return opened.document->hasOpened(); });
            documentfixtures::settle(opened.document.get());
        } catch (const SVDocumentException &error) {
            opened.document.reset();
            opened.error = error.what();
        }
        return opened;
    }

    static void close(std::shared_ptr<SVMacDocument> &document)
    {
        documentfixtures::settle(document.get());
        document->prepareForClosing();
        document->documentWillClose();
        document.reset();
        documentfixtures::settle();
    }

    // What every crafted package goes through: opened, every thumbnail and preview made, saved in place
    // and to a new place, closed and both copies opened again. Answers the first opening.
    Opened openRenderSaveAndReopen()
    {
        Opened first = open(package);
        if (!first.document)
            return first;
        SVSlideObject::setPreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(32, 18)));
        for (const auto &slide : first.document->slideObjects()) {
            for (const auto &layer : slide->visualObjects())
                layer->renderThumbnailFileHere();
            slide->renderPreviewImage(false);
        }
        documentfixtures::settle(first.document.get());
        inPlace = documentfixtures::saveAndWait(*first.document, QUrl::fromLocalFile(package),
                                                SVMacDocument::SaveOperation::save);
        copy = root + QStringLiteral("/Copy.svs");
        elsewhere = documentfixtures::saveAndWait(*first.document, QUrl::fromLocalFile(copy),
                                                  SVMacDocument::SaveOperation::saveTo);
        Opened result = first;
        close(first.document);
        for (const QString &path : {package, copy}) {
            Opened again = open(path);
            reopenErrors << QString::fromStdString(again.error);
            if (again.document)
                close(again.document);
        }
        return result;
    }

    // The canary was neither opened nor changed.
    void expectCanaryUntouched()
    {
        const CanaryFolder::Report report = canary->finish();
        EXPECT_TRUE(report.touched.isEmpty()) << report.touched.join(u' ').toStdString();
        EXPECT_TRUE(report.unchanged);
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            EXPECT_TRUE(file.startsWith(package + u'/') || file.startsWith(root + QStringLiteral("/Copy.svs/")) ||
                        file.startsWith(canary->path() + u'/'))
                << "written outside the packages: " << file.toStdString();
        }
    }

    QString root;
    QString package;
    QString copy;
    std::optional<CanaryFolder> canary;
    SVMacDocument::SaveResult inPlace;
    SVMacDocument::SaveResult elsewhere;
    QStringList reopenErrors;

private:
    void writeBasePackage()
    {
        const QString sources = root + QStringLiteral("/sources");
        const QString photoPath = sources + QStringLiteral("/photo.jpg");
        const QString backgroundPath = sources + QStringLiteral("/background.jpg");
        QDir().mkpath(sources);
        mediafixtures::writeFile(photoPath, mediafixtures::jpegWithOrientation(64, 36, 0));
        mediafixtures::writeFile(backgroundPath, mediafixtures::jpegWithOrientation(32, 18, 0));

        auto document = documentfixtures::savingDocument();
        const QUrl packageURL = QUrl::fromLocalFile(package);
        document->setFileURL(packageURL);
        SVDocument::createFolderStructureForPackage(packageURL);
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int index = 0; index < 3; ++index)
            slides.push_back(SVModelObject::make<SVSlideObject>(nullptr, nullptr));
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        auto photo = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        slides[0]->insertObjectInVisualObjects(photo, 0);
        photo->setWorkingFileRef(document->importMediaFile(QUrl::fromLocalFile(photoPath)));
        auto sound = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        sound->setLifetime(2);
        slides[0]->insertObjectInAudioObjects(sound, 0);
        auto title = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        title->setTextValues({documentfixtures::title(QStringLiteral("Crafted")), std::nullopt});
        slides[1]->insertObjectInVisualObjects(title, 0);
        document->settings()->setBackgroundFile(document->importMediaFile(QUrl::fromLocalFile(backgroundPath)));
        documentfixtures::settle(document.get());
        const SVMacDocument::SaveResult saved =
            documentfixtures::saveAndWait(*document, packageURL, SVMacDocument::SaveOperation::save);
        ASSERT_TRUE(saved.written && !saved.error);
        close(document);
        QDir(sources).removeRecursively();
    }
};

} // namespace craftedpackages

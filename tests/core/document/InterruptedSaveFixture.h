#pragma once

// Saves that die half way or run out of disk space. A child process (savechild/save_child.cpp) opens a
// copy of a package, edits it and saves it with one of the save kinds; it kills itself at a chosen file
// operation of the save, or its writes find the disk full after a chosen number of bytes. Reopened, the
// package is always one whole version: the one before the edit or the one after it.

#include "DocumentFixtures.h"

#include "document/SVCacheFileRef.h"
#include "document/SVMacDeclarativeDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVWorkingFolderSweep.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include "platform/media/MediaFixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <ostream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char **environ;

namespace interruptedsave {

inline const QString packageName = QStringLiteral("Show.svs");
inline const QString targetName = QStringLiteral("Copy.svs");
inline const QString newPhotoName = QStringLiteral("sources/new.jpg");
inline const QString diskFullText = QStringLiteral("No space left on device");
// More kill points than this are spread over the save; the runs of one kind then stay well under a minute.
constexpr long mostKillPoints = 40;
constexpr size_t childrenAtOnce = 4;

// What a reopened package shows of the edit: the slides, the titles' texts, each photo's bytes and the bytes
// of every file the property list names (title pictures, thumbnails and previews among them) and of the
// package's own previews, by name.
struct Version {
    qsizetype slides = 0;
    QStringList titles;
    QStringList photos;
    // "<sub path>=<digest>", sorted, with the identities in the names left out: an edit's new layer or file
    // has another identity in each run.
    QStringList files;
    QString error;
    bool operator==(const Version &other) const = default;
};

inline void PrintTo(const Version &version, std::ostream *out)
{
    if (!version.error.isEmpty()) {
        *out << "{unreadable: " << version.error.toStdString() << "}";
        return;
    }
    *out << "{" << version.slides << " slides, titles [" << version.titles.join(u',').toStdString() << "], photos ["
         << version.photos.join(u',').toStdString() << "], files [";
    for (const QString &file : version.files)
        *out << file.toStdString() << " ";
    *out << "]}";
}

inline std::ostream &operator<<(std::ostream &out, const Version &version)
{
    PrintTo(version, &out);
    return out;
}

inline QString digestOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex())
               : QStringLiteral("missing");
}

// With `namedFiles`, the version holds the bytes of every file its property list names.
inline Version reopen(const QString &package, bool namedFiles = false)
{
    Version version;
    std::shared_ptr<SVMacDocument> document;
    try {
        document = SVMacDocument::open(QUrl::fromLocalFile(package), SVDocumentFileUTI);
    } catch (const std::exception &error) {
        version.error = QString::fromUtf8(error.what());
        return version;
    }
    testsupport::spinUntil([&document] { return document->hasOpened(); });
    documentfixtures::settle(document.get());
    version.slides = qsizetype(document->slideObjects().size());
    QMap<QString, QString> named;
    for (const auto &slide : document->slideObjects()) {
        for (const auto &layer : slide->visualObjects()) {
            if (const auto text = std::dynamic_pointer_cast<SVTextObject>(layer)) {
                version.titles << text->string().value_or(QString());
            } else if (const auto image = std::dynamic_pointer_cast<SVImageObject>(layer)) {
                const std::shared_ptr<SVMediaFileRef> reference = image->workingFileRef();
                const std::optional<QUrl> stored = reference ? reference->urlInSavedPackage() : std::nullopt;
                version.photos << digestOf(stored ? stored->toLocalFile() : QString());
            }
            if (const auto media = namedFiles ? std::dynamic_pointer_cast<SVMediaObject>(layer) : nullptr) {
                if (const std::shared_ptr<SVMediaFileRef> reference = media->workingFileRef()) {
                    if (const std::optional<QString> subPath = reference->subPath())
                        named.insert(*subPath, digestOf(package + u'/' + *subPath));
                }
            }
        }
    }
    for (const auto &reference : namedFiles ? document->allMediaFileRefs() : decltype(document->allMediaFileRefs())()) {
        if (const std::optional<QString> subPath = reference->subPath())
            named.insert(*subPath, digestOf(package + u'/' + *subPath));
    }
    for (const auto &reference : namedFiles ? document->allCacheFileRefs() : decltype(document->allCacheFileRefs())()) {
        if (const std::optional<QString> name = reference->cacheFilename()) {
            const QString subPath = SVDocument::cacheFolderName + u'/' + *name;
            named.insert(subPath, digestOf(package + u'/' + subPath));
        }
    }
    // So do the previews drawn of it.
    for (const QString &name : {SVDocument::thumbnailFileName, SVDocument::previewFileName}) {
        const QString subPath = SVDocument::quickLookFolderName + u'/' + name;
        if (namedFiles)
            named.insert(subPath, digestOf(package + u'/' + subPath));
    }
    static const QRegularExpression identity(
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    for (auto file = named.begin(); file != named.end(); ++file)
        version.files << QString(file.key()).replace(identity, QStringLiteral("*")) + u'=' + file.value().left(12);
    version.files.sort();
    document->prepareForClosing();
    document->documentWillClose();
    document.reset();
    documentfixtures::settle();
    return version;
}

inline void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        const QString copy = to + entry.mid(from.size());
        if (entries.fileInfo().isDir())
            QDir().mkpath(copy);
        else
            ASSERT_TRUE(QFile::copy(entry, copy)) << entry.toStdString();
    }
}

// One save of the child and what came of it.
struct ChildRun {
    QString folder;
    long killAt = 0;
    long long spaceBudget = -1;

    bool killed = false;
    int exitCode = -1;
    long operations = 0;
    long long bytes = 0;
    QString error;
    QString log;

    std::string describe() const
    {
        return QStringLiteral("run %1 (kill at %2, space %3): %4; log %5")
            .arg(folder)
            .arg(killAt)
            .arg(spaceBudget)
            .arg(killed ? QStringLiteral("killed") : QStringLiteral("exit %1 %2").arg(exitCode).arg(error))
            .arg(log)
            .toStdString();
    }
};

// Every operation of a short save, or points spread evenly over a long one, first and last included.
inline std::vector<long> killPoints(long operations)
{
    std::vector<long> points;
    const long count = std::min(operations, mostKillPoints);
    for (long index = 0; index < count; ++index)
        points.push_back(count == 1 ? 1 : 1 + index * (operations - 1) / (count - 1));
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// No space at all, then budgets growing fourfold, then all but the last byte of what the save writes: the
// small ones stop the first writes of the save, the large ones its last.
inline std::vector<long long> spaceBudgets(long long bytes)
{
    std::vector<long long> budgets{0};
    for (long long budget = 1; budget < bytes - 1; budget *= 4)
        budgets.push_back(budget);
    budgets.push_back(bytes - 1);
    return budgets;
}

class InterruptedSaveTest : public ::testing::TestWithParam<const char *> {
protected:
    static void SetUpTestSuite()
    {
        before = new Version;
        before->error = QStringLiteral("the first package was not made");
        pristine = new QString(testsupport::temporaryFolder() + QStringLiteral("/pristine"));
        const QString sources = *pristine + QStringLiteral("/sources");
        QDir().mkpath(sources);
        mediafixtures::writeFile(sources + QStringLiteral("/first.jpg"), mediafixtures::jpegWithOrientation(64, 36, 0));
        mediafixtures::writeFile(sources + QStringLiteral("/last.jpg"), mediafixtures::jpegWithOrientation(48, 32, 0));
        mediafixtures::writeFile(*pristine + u'/' + newPhotoName, mediafixtures::jpegWithOrientation(80, 45, 0));

        const auto show = SVMacDeclarativeDocument::make(640, 360);
        show->slide(QUrl::fromLocalFile(sources + QStringLiteral("/first.jpg")))
            .slide(documentfixtures::title(QStringLiteral("Before the edit")))
            .slide(QUrl::fromLocalFile(sources + QStringLiteral("/last.jpg")));
        documentfixtures::settle(show.get());
        const SVMacDocument::SaveResult saved = documentfixtures::saveAndWait(
            *show, QUrl::fromLocalFile(*pristine + u'/' + packageName), SVMacDocument::SaveOperation::saveAs);
        documentfixtures::settle(show.get());
        show->documentWillClose();
        ASSERT_TRUE(saved.written && !saved.error);
        *before = reopen(*pristine + u'/' + packageName, true);
    }

    static void TearDownTestSuite()
    {
        delete before;
        delete pristine;
    }

    void SetUp() override
    {
        ASSERT_EQ(before->slides, 3) << *before;
        ASSERT_EQ(before->titles, QStringList{QStringLiteral("Before the edit")});
        ASSERT_EQ(before->photos.size(), 2);
        ASSERT_FALSE(before->photos.contains(QStringLiteral("missing")));
    }

    QString kind() const { return QString::fromLatin1(GetParam()); }
    // The program beside the test that saves: with the declarative document, or the program's own.
    virtual QString childName() const { return QStringLiteral("save_child"); }
    bool isSaveAs() const { return kind() == QStringLiteral("saveAs"); }

    ChildRun prepare(long killAt, long long spaceBudget = -1)
    {
        ChildRun run;
        run.folder = QStringLiteral("%1/run-%2").arg(runs).arg(++runCount);
        run.killAt = killAt;
        run.spaceBudget = spaceBudget;
        run.log = run.folder + QStringLiteral(".log");
        copyTree(*pristine, run.folder);
        QDir().mkpath(run.folder + QStringLiteral("/tmp"));
        return run;
    }

    // Starts the children a few at a time and waits for all of them.
    void runAll(std::vector<ChildRun> &batch)
    {
        const QString child = QCoreApplication::applicationDirPath() + u'/' + childName();
        for (size_t first = 0; first < batch.size(); first += childrenAtOnce) {
            const size_t end = std::min(batch.size(), first + childrenAtOnce);
            std::vector<std::pair<pid_t, int>> started;
            for (size_t index = first; index < end; ++index)
                started.push_back(start(child, batch[index]));
            for (size_t index = first; index < end; ++index)
                finish(batch[index], started[index - first]);
        }
    }

    // The same save once for every kill point spread over the reference run's operations.
    std::vector<ChildRun> runKilledAtSpreadPoints(const ChildRun &reference)
    {
        std::vector<ChildRun> batch;
        for (const long point : killPoints(reference.operations))
            batch.push_back(prepare(point));
        runAll(batch);
        return batch;
    }

    // The same save once for every space budget spread over what the reference run wrote.
    std::vector<ChildRun> runStarvedAtSpreadBudgets(const ChildRun &reference)
    {
        std::vector<ChildRun> batch;
        for (const long long budget : spaceBudgets(reference.bytes))
            batch.push_back(prepare(0, budget));
        runAll(batch);
        return batch;
    }

    ChildRun runOne(long killAt, long long spaceBudget = -1)
    {
        std::vector<ChildRun> batch{prepare(killAt, spaceBudget)};
        runAll(batch);
        return batch.front();
    }

    Version versionAt(const ChildRun &run, const QString &name) const
    {
        return reopen(run.folder + u'/' + name, comparesNamedFiles());
    }
    // Whether the versions compared hold every file their property lists name: for every save but the bare
    // property-list write, which names files it does not bring.
    virtual bool comparesNamedFiles() const { return kind() != QStringLiteral("quick"); }
    // The version before the edit, as the comparisons see it.
    Version old() const
    {
        Version version = *before;
        if (!comparesNamedFiles())
            version.files.clear();
        return version;
    }
    static bool exists(const QString &path) { return QFileInfo::exists(path); }

    // The completed save of the edit, which every interrupted one is held against.
    Version savedEdit(ChildRun &reference)
    {
        reference = runOne(0);
        EXPECT_EQ(reference.exitCode, 0) << reference.describe();
        EXPECT_GT(reference.operations, 0) << "no file operation of the save was seen";
        const Version after = versionAt(reference, isSaveAs() ? targetName : packageName);
        EXPECT_EQ(after.slides, 2) << after;
        // Only rearranged: the last slide, with its photo, is gone, and the title is as it was.
        const bool arranged = kind() == QStringLiteral("arrange");
        EXPECT_EQ(after.titles, arranged ? before->titles : QStringList{QStringLiteral("After the edit")});
        EXPECT_EQ(after.photos.size(), arranged ? 1 : 2) << after;
        EXPECT_EQ(after.photos.value(0), before->photos.value(0)) << after;
        EXPECT_FALSE(after.photos.contains(QStringLiteral("missing"))) << after;
        if (isSaveAs()) {
            EXPECT_EQ(versionAt(reference, packageName), old());
        }
        return after;
    }

    // Kills the save at each of its file operations (or at points spread over them).
    void expectEveryKilledSaveLeavesOneWholeVersion()
    {
        ChildRun reference;
        const Version after = savedEdit(reference);
        ASSERT_FALSE(HasFailure());

        const std::vector<ChildRun> batch = runKilledAtSpreadPoints(reference);
        for (const ChildRun &run : batch) {
            SCOPED_TRACE(run.describe());
            // A point past the operations of this run's save lets it finish.
            EXPECT_TRUE(run.killed || run.exitCode == 0);
            const Version package = versionAt(run, packageName);
            if (isSaveAs()) {
                EXPECT_EQ(package, old());
                // The new package appears whole under its name or not at all.
                if (exists(run.folder + u'/' + targetName)) {
                    EXPECT_EQ(versionAt(run, targetName), after);
                }
            } else {
                EXPECT_TRUE(package == old() || package == after) << package << "\n  the whole new version: " << after;
            }
            if (!run.killed)
                continue;
            // What the killed save left beside the package and in it goes with the next open or save, once a
            // temporary file or a lone lock file is a minute old (their writer locks them a moment after
            // making them); the package stays as it was.
            sweepSaveLeftoversAfterAWhile(run);
            EXPECT_EQ(QDir(run.folder).entryList({QStringLiteral(".*.saving-*")}, QDir::AllEntries | QDir::Hidden),
                      QStringList());
            EXPECT_EQ(QDir(run.folder + u'/' + packageName)
                          .entryList({QStringLiteral("tmp-*")}, QDir::AllEntries | QDir::Hidden),
                      QStringList());
            EXPECT_EQ(versionAt(run, packageName), package);
            // The killed session's working folder is stale now, and the next start removes it.
            const QString temporary = run.folder + QStringLiteral("/tmp");
            SVWorkingFolderSweep::sweep(temporary);
            EXPECT_EQ(
                QDir(temporary).entryList({QStringLiteral("Slidovia-working-*")}, QDir::AllEntries | QDir::Hidden),
                QStringList());
        }
    }

    // The disk is full after each of the budgets: a save that fails says why and leaves the old version; a
    // save that reports success wrote the whole new one.
    void expectSavesOnAFullDiskFailWithTheCause()
    {
        ChildRun reference;
        const Version after = savedEdit(reference);
        ASSERT_FALSE(HasFailure());
        ASSERT_GT(reference.bytes, 0);

        const std::vector<ChildRun> batch = runStarvedAtSpreadBudgets(reference);
        for (const ChildRun &run : batch) {
            SCOPED_TRACE(run.describe());
            ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3);
            if (run.spaceBudget == 0) {
                EXPECT_EQ(run.exitCode, 3) << "nothing could be written, yet the save succeeded";
            }
            if (run.exitCode == 0) {
                EXPECT_EQ(versionAt(run, isSaveAs() ? targetName : packageName), after);
                continue;
            }
            EXPECT_TRUE(run.error.contains(diskFullText)) << run.error.toStdString();
            EXPECT_EQ(versionAt(run, packageName), old());
            if (isSaveAs()) {
                EXPECT_FALSE(exists(run.folder + u'/' + targetName)) << "a failed Save As left a package behind";
            }
        }
    }

    // Ages what saves leave (as if the next open came a while later), then sweeps what the next open of the
    // package sweeps.
    static void sweepSaveLeftoversAfterAWhile(const ChildRun &run)
    {
        QDirIterator entries(run.folder, {QStringLiteral(".*.saving-*"), QStringLiteral("tmp-*")},
                             QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const timespec when{std::time(nullptr) - 3600, 0};
            const timespec times[2] = {when, when};
            ::utimensat(AT_FDCWD, QFile::encodeName(entries.next()).constData(), times, AT_SYMLINK_NOFOLLOW);
        }
        // As the next open of the package does: a Save As target that never came to be is opened by nobody.
        SVWorkingFolderSweep::sweepSaveLeftovers(run.folder + u'/' + packageName);
    }

    QString runs = testsupport::temporaryFolder();
    int runCount = 0;
    inline static QString *pristine = nullptr;
    inline static Version *before = nullptr;

private:
    std::pair<pid_t, int> start(const QString &child, const ChildRun &run)
    {
        int output[2];
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        QStringList environment;
        for (char **entry = environ; *entry; ++entry) {
            const QString text = QString::fromLocal8Bit(*entry);
            if (!text.startsWith(QStringLiteral("TMPDIR=")) && !text.startsWith(QStringLiteral("SLIDOVIA_")))
                environment << text;
        }
        environment << QStringLiteral("TMPDIR=") + run.folder + QStringLiteral("/tmp")
                    << QStringLiteral("SLIDOVIA_FAULT_ROOT=") + run.folder
                    << QStringLiteral("SLIDOVIA_KILL_AT=%1").arg(run.killAt)
                    << QStringLiteral("SLIDOVIA_SPACE_BUDGET=%1").arg(run.spaceBudget)
                    << QStringLiteral("QT_QPA_PLATFORM=offscreen");
        QStringList arguments{child, kind(), run.folder + u'/' + packageName, run.folder + u'/' + newPhotoName};
        if (isSaveAs())
            arguments << run.folder + u'/' + targetName;

        std::vector<QByteArray> storage;
        storage.reserve(size_t(environment.size() + arguments.size()));
        std::vector<char *> argv = testsupport::cStringList(arguments, storage);
        std::vector<char *> envp = testsupport::cStringList(environment, storage);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        const QByteArray log = QFile::encodeName(run.log);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        EXPECT_EQ(spawned, 0) << "cannot start " << child.toStdString();
        return {spawned == 0 ? pid : -1, output[0]};
    }

    static void finish(ChildRun &run, const std::pair<pid_t, int> &started)
    {
        QByteArray printed;
        char buffer[4096];
        for (ssize_t length; (length = ::read(started.second, buffer, sizeof buffer)) != 0;) {
            if (length < 0 && errno == EINTR)
                continue;
            if (length < 0)
                break;
            printed.append(buffer, length);
        }
        ::close(started.second);
        if (started.first < 0)
            return;
        int status = 0;
        while (::waitpid(started.first, &status, 0) < 0 && errno == EINTR) {
        }
        run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        for (const QByteArray &line : printed.split('\n')) {
            if (line.startsWith("operations "))
                run.operations = line.mid(11).toLong();
            else if (line.startsWith("bytes "))
                run.bytes = line.mid(6).toLongLong();
            else if (line.startsWith("error "))
                run.error = QString::fromUtf8(line.mid(6));
        }
    }
};

} // namespace interruptedsave

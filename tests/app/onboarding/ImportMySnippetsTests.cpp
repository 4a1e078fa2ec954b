/*
 * Exercises the import of snippet packages from an older folder into the current one, at two
 * levels. The first tests call the static functions on temporary folders: a source tree is built,
 * importableSnippets is asked, importSnippets copies, and the names, contents and failures on disk
 * are compared with a table. The later tests drive the page itself over the temporary home, where
 * PageOverHome replaces the folder chooser and the alert and clears the ignore preference. Runs
 * that depend on an unreadable file switch the thread's file access away from root first, since
 * root would read the file regardless of its mode.
 */
#include "OnboardingFixtures.h"

#include "onboarding/SVMacImportMySnippetsPageController.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Page = SVMacImportMySnippetsPageController;

// The tests read and write this preference directly. They expect it to be true after an import
// without failures, and still unset after a dismissed chooser, a wrong folder or a partly failed
// import.
const QString ignoreKey = QString::fromLatin1(Page::ignorePrefsKey);

// Returns void because ASSERT_TRUE needs that. A failed open therefore ends only this helper: the
// failure is recorded, but the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Makes every parent on the way, so callers can name a nested file in a folder that does not
    // exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that is absent or closed gives a marker instead of empty bytes, so it cannot be mistaken
// for an empty file, and two reads of an absent file compare equal.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A snippet package: its property list and one media file, both named after the snippet.
void makeSnippet(const QString &folder, const QString &name)
{
    // The contents follow from the name, "A.svs" and "jpeg of A.svs" for A.svs, so a file copied
    // into the wrong snippet is noticed.
    writeFile(folder + u'/' + name + QStringLiteral("/Slideshow.plist"), name.toUtf8());
    writeFile(folder + u'/' + name + QStringLiteral("/Files/photo.jpg"), "jpeg of " + name.toUtf8());
}

// The names in a folder, hidden ones included.
QStringList entries(const QString &folder)
{
    // System is needed for dangling links, which QDir otherwise leaves out, and Hidden would
    // reveal a leftover copy under a dotted name. Sorting by name lets the result be compared with
    // a fixed list; a folder that does not exist gives an empty one.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Makes file access of this thread that of an ordinary user while it lives: as root, modes do not keep
// anything from being read. The folders the import touches must then be open to that user.
struct AsOrdinaryUser {
    AsOrdinaryUser()
    {
        // Only the id used for file access changes, and only for this thread. The effective id
        // stays 0, which is how the destructor still recognises root and may switch back.
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~AsOrdinaryUser()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
};

TEST(ImportMySnippets, CopiesTheOldSnippetsSafelyAndNeverOverwritesOrLeavesHalfACopy)
{
    // Each row builds its folders with `prepare`, which runs while the destination exists and is
    // empty. `importable` is the answer expected before the import; `failed` lists both the
    // snippets reported as failures and those still importable afterwards.
    const struct {
        const char *what;
        std::function<void(const QString &source, const QString &outside, const QString &destination)> prepare;
        QStringList importable;
        QStringList copied;
        QStringList failed;
        QStringList destinationAfter;
    } cases[] = {
        {"nothing to import",
         [](const QString &source, const QString &, const QString &) {
             QDir().mkpath(source);
             // None of these three counts as a snippet: a loose file, a package with a hidden
             // name, and a suffix in capitals, so the suffix is matched by case.
             writeFile(source + QStringLiteral("/notes.txt"), "text");
             makeSnippet(source, QStringLiteral(".Hidden.svs"));
             makeSnippet(source, QStringLiteral("Upper.SVS"));
         },
         {},
         {},
         {},
         {}},
        {"three snippets, the destination made on the way",
         [](const QString &source, const QString &, const QString &) {
             for (const char *name : {"A.svs", "B.svs", "C.svs"})
                 makeSnippet(source, QString::fromLatin1(name));
             // A folder below Files shows that the copy descends further than one level; its
             // content is checked after the import.
             writeFile(source + QStringLiteral("/A.svs/Files/Deep/inner.txt"), "inner");
         },
         {"A.svs", "B.svs", "C.svs"},
         {"A.svs", "B.svs", "C.svs"},
         {},
         {"A.svs", "B.svs", "C.svs"}},
        {"a name clash keeps the snippet already there",
         [](const QString &source, const QString &, const QString &destination) {
             makeSnippet(source, QStringLiteral("A.svs"));
             makeSnippet(source, QStringLiteral("B.svs"));
             // "mine" differs from the "B.svs" that makeSnippet writes into the source, so an
             // overwritten property list would show.
             writeFile(destination + QStringLiteral("/B.svs/Slideshow.plist"), "mine");
             // A dangling link holds its name as well.
             QFile::link(destination + QStringLiteral("/gone"), destination + QStringLiteral("/C.svs"));
             // A test for existence that follows links would find nothing behind the destination's
             // C.svs and take the name for free. The row expects only A.svs to be importable.
             makeSnippet(source, QStringLiteral("C.svs"));
         },
         {"A.svs"},
         {"A.svs"},
         {},
         {"A.svs", "B.svs", "C.svs"}},
        {"links out of the old folder or out of a snippet are not followed",
         [](const QString &source, const QString &outside, const QString &) {
             makeSnippet(outside, QStringLiteral("Elsewhere.svs"));
             writeFile(outside + QStringLiteral("/secret.txt"), "secret");
             // The folder must be there first, since making a link does not create its parents.
             QDir().mkpath(source);
             QFile::link(outside + QStringLiteral("/Elsewhere.svs"), source + QStringLiteral("/Linked.svs"));
             makeSnippet(source, QStringLiteral("A.svs"));
             const QString files = source + QStringLiteral("/A.svs/Files/");
             // Three links go into Files: an absolute one leading out, a relative one leading out
             // and one that stays inside. From A.svs/Files the four steps up pass A.svs,
             // MY-SNIPPETS and Slidovia5 and end in the temporary root, beside "outside". A single
             // step up stays in A.svs.
             QFile::link(outside + QStringLiteral("/secret.txt"), files + QStringLiteral("absolute.txt"));
             ::symlink("../../../../outside/secret.txt", QFile::encodeName(files + QStringLiteral("climbing.txt")));
             ::symlink("../Slideshow.plist", QFile::encodeName(files + QStringLiteral("inside.plist")));
         },
         {"A.svs"},
         {"A.svs"},
         {},
         {"A.svs"}},
        {"an unreadable file fails its snippet alone",
         [](const QString &source, const QString &, const QString &) {
             // Bad.svs stands between the other two in name order. That C.svs arrives as well
             // shows that one failure does not end the import.
             makeSnippet(source, QStringLiteral("A.svs"));
             makeSnippet(source, QStringLiteral("Bad.svs"));
             makeSnippet(source, QStringLiteral("C.svs"));
             ::chmod(QFile::encodeName(source + QStringLiteral("/Bad.svs/Files/photo.jpg")).constData(), 0);
         },
         {"A.svs", "Bad.svs", "C.svs"},
         {"A.svs", "C.svs"},
         {"Bad.svs"},
         {"A.svs", "C.svs"}},
        {"a package that is a file is no snippet",
         [](const QString &source, const QString &, const QString &) {
             writeFile(source + QStringLiteral("/Flat.svs"), "not a folder");
             makeSnippet(source, QStringLiteral("A.svs"));
         },
         {"A.svs"},
         {"A.svs"},
         {},
         {"A.svs"}},
    };
    for (const auto &row : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        // Open to the ordinary user the unreadable case runs as.
        ::chmod(QFile::encodeName(root.path()).constData(), 0777);
        const QString source = root.filePath(QStringLiteral("Slidovia5/MY-SNIPPETS"));
        const QString outside = root.filePath(QStringLiteral("outside"));
        const QString destination = root.filePath(QStringLiteral("Slidovia/Snippets/MY-SNIPPETS"));
        QDir().mkpath(destination);
        QDir().mkpath(outside);
        row.prepare(source, outside, destination);
        // If the row put nothing into the destination, it is removed, so that the import has to
        // make it. Its parents stay.
        if (entries(destination).isEmpty())
            QDir(destination).removeRecursively();
        // The import may run under another user id and must be able to create entries here. For a
        // destination just removed the chmod fails without effect.
        for (const QString &folder : {root.filePath(QStringLiteral("Slidovia")),
                                      root.filePath(QStringLiteral("Slidovia/Snippets")), destination})
            ::chmod(QFile::encodeName(folder).constData(), 0777);
        // Read after `prepare` and before the import: "mine" in the clash row, the unreadable
        // marker in rows without a B.svs at the destination.
        const QByteArray clashBefore = readFile(destination + QStringLiteral("/B.svs/Slideshow.plist"));

        EXPECT_EQ(Page::importableSnippets(source, destination), row.importable) << row.what;
        Page::ImportResult result;
        {
            // The switch covers the import alone. The block ends before the checks, which read the
            // results with the process's own rights again.
            AsOrdinaryUser user;
            result = Page::importSnippets(source, destination);
        }
        EXPECT_EQ(result.copied, row.copied) << row.what;
        // Must stop the test on a mismatch, because the loop below indexes `failures` by the
        // length of the expected list.
        ASSERT_EQ(result.failures.size(), row.failed.size()) << row.what;
        // A failure reads as the snippet's name, a colon and a reason, such as "Bad.svs: " and
        // more. Only the beginning is compared, so the wording of the reason stays free.
        for (qsizetype index = 0; index < row.failed.size(); ++index)
            EXPECT_TRUE(result.failures[index].startsWith(row.failed[index] + QStringLiteral(": "))) << row.what;
        // Only whole snippets arrive: no temporary copy stays behind.
        EXPECT_EQ(entries(destination), row.destinationAfter) << row.what;
        for (const QString &name : row.copied) {
            EXPECT_EQ(readFile(destination + u'/' + name + QStringLiteral("/Slideshow.plist")), name.toUtf8())
                << row.what;
            EXPECT_EQ(readFile(destination + u'/' + name + QStringLiteral("/Files/photo.jpg")),
                      "jpeg of " + name.toUtf8())
                << row.what;
        }
        // Skipped where B.svs itself was copied, since the file then rightly goes from absent to
        // "B.svs". In the other rows it must be as it was.
        if (!row.copied.contains(QStringLiteral("B.svs"))) {
            EXPECT_EQ(readFile(destination + QStringLiteral("/B.svs/Slideshow.plist")), clashBefore) << row.what;
        }
        // Copied snippets now clash with their own copies, so a second look offers just the failed
        // ones: Bad.svs in the unreadable row, nothing elsewhere.
        EXPECT_TRUE(Page::importableSnippets(source, destination) == row.failed) << row.what;
        // This check and the next are picked by the first word of the row's text, so a reworded
        // row has to keep that word or the check no longer runs.
        if (QString::fromUtf8(row.what).startsWith(QStringLiteral("three"))) {
            EXPECT_EQ(readFile(destination + QStringLiteral("/A.svs/Files/Deep/inner.txt")), "inner");
        }
        if (QString::fromUtf8(row.what).startsWith(QStringLiteral("links"))) {
            // The link that stays inside the snippet is kept as a link; the two that lead out are left out.
            const QString files = destination + QStringLiteral("/A.svs/Files/");
            EXPECT_EQ(entries(files), QStringList({QStringLiteral("inside.plist"), QStringLiteral("photo.jpg")}));
            // The target is resolved from the link's own folder. It lies in the destination
            // because the relative text "../Slideshow.plist" was kept; a link rewritten to an
            // absolute path would still point into the source.
            EXPECT_EQ(QFileInfo(files + QStringLiteral("inside.plist")).symLinkTarget(),
                      destination + QStringLiteral("/A.svs/Slideshow.plist"));
        }
    }
}

TEST(ImportMySnippets, NamesThatAreNotUtf8AreCopiedByteForByte)
{
    QTemporaryDir root;
    const QByteArray source = QFile::encodeName(root.filePath(QStringLiteral("old")));
    const QByteArray destination = QFile::encodeName(root.filePath(QStringLiteral("new")));
    // Neither name is valid UTF-8: the byte e9 would need continuation bytes after it, and fe
    // occurs nowhere in UTF-8. A QString cannot be relied on to carry them unchanged, so the tree
    // is built with system calls on raw bytes.
    const QByteArray snippet = source + "/Caf\xe9.svs";
    ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(snippet.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((snippet + "/Files").constData(), 0755), 0);
    for (const QByteArray &name : {snippet + "/Slideshow.plist", snippet + "/Files/\xfe.jpg"}) {
        const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, "jpeg", 4), 4);
        ::close(file);
    }
    // The odd bytes occur only below the two folders passed here, so the folder paths themselves
    // survive the conversion to QString. The destination does not exist yet.
    const Page::ImportResult result = Page::importSnippets(QFile::decodeName(source), QFile::decodeName(destination));
    // Only the count is compared, because the text form of such a name is not exact.
    EXPECT_EQ(result.copied.size(), 1);
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join(u'\n').toStdString();
    struct stat status {};
    // Looks the copy up by its exact bytes. If any had been replaced on the way, the file would
    // have another name and this call would fail.
    EXPECT_EQ(::lstat((destination + "/Caf\xe9.svs/Files/\xfe.jpg").constData(), &status), 0);
    EXPECT_EQ(status.st_size, 4);
    // The comparison with names already present has to recognise the same bytes, or the snippet
    // would be offered again.
    EXPECT_TRUE(Page::importableSnippets(QFile::decodeName(source), QFile::decodeName(destination)).isEmpty());
}

// A fault of a single snippet is listed in the result, but a source that cannot be read or a
// destination that cannot be made throws, as no snippet could be copied at all.
TEST(ImportMySnippets, AFolderThatCannotBeListedOrMadeIsAnError)
{
    QTemporaryDir root;
    const QString destination = root.filePath(QStringLiteral("MY-SNIPPETS"));
    EXPECT_THROW(Page::importSnippets(root.filePath(QStringLiteral("missing")), destination), std::exception);
    // "file" is a regular file, so no folder can be made at "file/sub", not even by root.
    writeFile(root.filePath(QStringLiteral("file")), "x");
    makeSnippet(root.filePath(QStringLiteral("old")), QStringLiteral("A.svs"));
    EXPECT_THROW(Page::importSnippets(root.filePath(QStringLiteral("old")), root.filePath(QStringLiteral("file/sub"))),
                 std::exception);
}

// The page over the temporary home's data folder, with the chooser and the alert of the test.
struct PageOverHome : onboardingfixtures::CleanOnboarding {
    // The base has already saved the preferences and emptied the window when this runs, and its
    // destructor runs after the one below, so the saved preferences are put back last.
    PageOverHome()
    {
        QDir(*Page::sourceFolder()).removeRecursively();
        QDir(*Page::destinationFolder()).removeRecursively();
        platform::prefs().removeObject(ignoreKey);
        // The chooser and the alert belong to the page class, not to one page, so they serve every
        // page made while this fixture lives.
        Page::setFolderChooser([this](const QString &start) {
            starts << start;
            return chosen;
        });
        Page::setAlert([this](const QString &title) { alerts << title; });
    }
    ~PageOverHome()
    {
        // Both functions hold a pointer to this fixture and must be taken out before it goes.
        Page::setFolderChooser({});
        Page::setAlert({});
        QDir(*Page::sourceFolder()).removeRecursively();
        QDir(*Page::destinationFolder()).removeRecursively();
        platform::prefs().removeObject(ignoreKey);
    }

    // Goes forward and answers what the page handed the window.
    QString goForward()
    {
        Page page;
        int answers = 0;
        QString answer;
        // The callback refers to local variables, so it has to be called before this function
        // returns. The count checked below shows that it was, and just once.
        page.willGoForward([&](std::exception_ptr error) {
            ++answers;
            if (!error)
                return;
            try {
                std::rethrow_exception(error);
            } catch (const HVLocalizedError &localized) {
                // Title and description are joined by a bar so that one string can be compared. No
                // error leaves the answer empty, and any other exception gives "<other>", so it
                // cannot pass for success.
                answer = localized.localizedTitle() + u'|' + localized.localizedDescription();
            } catch (...) {
                answer = QStringLiteral("<other>");
            }
        });
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(answers, 1);
        return answer;
    }

    // What the chooser returns; no value stands for a chooser that was dismissed.
    std::optional<QString> chosen;
    // The folder handed to the chooser each time it is opened, so its length tells how often the
    // user was asked.
    QStringList starts;
    QStringList alerts;
};

TEST(ImportMySnippets, ThePageIsOfferedWhileThereIsSomethingToImportAndUntilCancelledOrDone)
{
    PageOverHome home;
    const QString source = *Page::sourceFolder();
    EXPECT_TRUE(source.endsWith(QStringLiteral("/Slidovia5/Snippets/MY-SNIPPETS")));
    // sourceFolder names the path whether or not it exists, while srcURL has a value only once the
    // folder is there.
    EXPECT_FALSE(Page::srcURL().has_value());
    EXPECT_FALSE(Page::shouldShow()) << "no older folder";
    QDir().mkpath(source);
    EXPECT_TRUE(Page::srcURL().has_value());
    EXPECT_FALSE(Page::shouldShow()) << "an empty older folder";
    makeSnippet(source, QStringLiteral("A.svs"));
    EXPECT_TRUE(Page::shouldShow());

    // Cancel: not offered again, until a reset.
    Page page;
    int answers = 0;
    // A call without an error adds 1 and one with an error adds 100, so exactly 1 means a single
    // successful answer.
    page.willCancel([&answers](std::exception_ptr error) { answers += error ? 100 : 1; });
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(Page::shouldShow());
    Page::reset();
    EXPECT_TRUE(Page::shouldShow());
    platform::prefs().setValue(ignoreKey, true);
    SVMacOnboardingWindowController::reset();
    EXPECT_TRUE(Page::shouldShow()) << "the onboarding reset offers it again";

    // Every snippet already in MY-SNIPPETS: nothing to import.
    makeSnippet(*Page::destinationFolder(), QStringLiteral("A.svs"));
    EXPECT_FALSE(Page::shouldShow());
}

TEST(ImportMySnippets, GoingForwardImportsOnlyFromTheOldFolderItself)
{
    PageOverHome home;
    const QString source = *Page::sourceFolder();
    const QString destination = *Page::destinationFolder();
    makeSnippet(source, QStringLiteral("A.svs"));
    makeSnippet(source, QStringLiteral("Bad.svs"));
    // The rows share one home and build on each other, so their order matters. The third copies
    // A.svs and fails on Bad.svs; the fourth then brings over Bad.svs alone and completes the
    // import. The third also picks the old folder with a slash at its end, which must still count
    // as the same folder.
    const struct {
        const char *what;
        std::optional<QString> chosen;
        bool unreadable;
        int alerts;
        bool failure;
        QStringList destinationAfter;
        bool ignoredAfter;
    } cases[] = {
        {"the chooser dismissed", std::nullopt, false, 0, false, {}, false},
        {"the parent picked", QFileInfo(source).path(), false, 1, false, {}, false},
        {"a copy fails", source + u'/', true, 0, true, {"A.svs"}, false},
        {"the old folder picked", source, false, 0, false, {"A.svs", "Bad.svs"}, true},
    };
    const QByteArray bad = QFile::encodeName(source + QStringLiteral("/Bad.svs/Files/photo.jpg"));
    for (const auto &row : cases) {
        home.chosen = row.chosen;
        home.alerts.clear();
        home.starts.clear();
        ::chmod(bad.constData(), row.unreadable ? 0 : 0644);
        QString answer;
        {
            // The page's files are the temporary home's, closed to others: only a fault of reading counts.
            std::optional<AsOrdinaryUser> user;
            // An ordinary user is already stopped by mode 0. Only root has to change its identity,
            // and for that the folders on the way must first be opened.
            if (row.unreadable && ::geteuid() == 0) {
                // Climbs from the folder to the home, which is opened separately afterwards. The
                // loop ends only because the folder lies below the home path.
                for (QString folder = source; folder != QDir::homePath(); folder = QFileInfo(folder).path())
                    ::chmod(QFile::encodeName(folder).constData(), 0777);
                ::chmod(QFile::encodeName(QDir::homePath()).constData(), 0777);
                // Some of these folders may not exist until the import makes them; chmod then has
                // no effect on them.
                for (QString folder = destination; folder != QDir::homePath(); folder = QFileInfo(folder).path())
                    ::chmod(QFile::encodeName(folder).constData(), 0777);
                // Constructed last, after the modes are changed, and destroyed at the end of the
                // block, so the checks run as root again.
                user.emplace();
            }
            answer = home.goForward();
        }
        EXPECT_EQ(home.starts, QStringList({source})) << row.what;
        EXPECT_EQ(home.alerts.size(), row.alerts) << row.what;
        if (row.failure) {
            EXPECT_TRUE(answer.startsWith(QStringLiteral("Some Snippets Could Not Be Imported|Bad.svs: ")))
                << row.what << ": " << answer.toStdString();
        } else {
            EXPECT_EQ(answer, QString()) << row.what;
        }
        // Also shows what the refused rows leave behind: after the dismissed chooser and the
        // parent folder the destination is still empty.
        EXPECT_EQ(entries(destination), row.destinationAfter) << row.what;
        EXPECT_EQ(platform::prefs().value(ignoreKey).toBool(), row.ignoredAfter) << row.what;
    }
    EXPECT_FALSE(Page::shouldShow()) << "after a successful import";

    // The old folder went while the page was shown: nothing asked, nothing remembered.
    platform::prefs().removeObject(ignoreKey);
    QDir(source).removeRecursively();
    // Cleared so that an entry afterwards could come only from the call below.
    home.starts.clear();
    EXPECT_EQ(home.goForward(), QString());
    EXPECT_TRUE(home.starts.isEmpty());
    EXPECT_FALSE(platform::prefs().value(ignoreKey).toBool());
}

TEST(ImportMySnippets, ThePageStatesItsTextsAndButtons)
{
    Page page;
    EXPECT_EQ(page.title(), QStringLiteral("Your Snippets"));
    EXPECT_EQ(page.goForwardButtonTitle(), QStringLiteral("Import"));
    EXPECT_TRUE(page.wantsCancelButton());
    EXPECT_TRUE(page.wantsGoBackButton());
    EXPECT_TRUE(page.canGoForward());
    // The view has no parent to delete it, so the test takes ownership.
    std::unique_ptr<QWidget> view(page.view());
    EXPECT_EQ(view->objectName(), QStringLiteral("SVMacImportMySnippetsPageController.view"));
}

} // namespace

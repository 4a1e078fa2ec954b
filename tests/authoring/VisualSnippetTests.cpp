/*
 * Checks how visual snippets are matched to a stage size, grouped, ordered, named, pictured and
 * listed from folders. The stage size and the preferred language are shared static state, so the
 * fixture sets the size before each test and resets both afterwards. The filter tests build
 * objects over settings in memory, while the others write packages to disk and read them back
 * through snippet objects or sources. An object's enabled state is worked out from the shared size
 * first; the filter's sort then uses it to drop variants from the list as well as to order the
 * rest.
 */
#include "SnippetFixtures.h"

#include "snippets/SVVisualSnippetContainer.h"
#include "snippets/SVVisualSnippetFilter.h"
#include "snippets/SVVisualSnippetObject.h"
#include "snippets/SVVisualSnippetSource.h"

#include "platform/foundation/MetadataKeys.h"
#include "platform/foundation/NotificationCenter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using platform::mediabrowser::Container;
using platform::mediabrowser::Object;
using platform::mediabrowser::ObjectError;
using snippetfixtures::SnippetTreeTest;

namespace {

// Tests fill this by position, so a new field belongs at the end, with a default.
struct Variant {
    QString name;
    qint64 width;
    qint64 height;
    QString groupID = QString();
    QString identifier = QString();
    bool universal = false;
    qint64 priority = 0;
};

std::shared_ptr<SVSettings> settingsFor(const Variant &variant)
{
    auto settings = SVModelObject::make<SVSettings>(nullptr);
    settings->setWidth(variant.width);
    settings->setHeight(variant.height);
    auto info = std::make_shared<SVSnippetInfo>();
    // A null identifier is replaced by the variant's name, which gives variants distinct
    // identifiers without spelling them out.
    info->setIdentifier(variant.identifier.isNull() ? variant.name : variant.identifier);
    info->setGroupID(variant.groupID);
    info->setUniversal(variant.universal);
    info->setSortPriority(variant.priority);
    settings->setSnippetInfo(info);
    return settings;
}

// Snippet objects over settings in memory, enabled for the shared stage size as a container makes them.
std::vector<std::shared_ptr<Object>> objects(const std::vector<Variant> &variants)
{
    std::vector<std::shared_ptr<Object>> list;
    for (const Variant &variant : variants) {
        // No file is written at this path. The settings are handed over directly, and the path
        // only supplies the name the list shows, "wide" for /snippets/wide.svs.
        auto object = std::make_shared<SVVisualSnippetObject>(
            QUrl::fromLocalFile(QStringLiteral("/snippets/") + variant.name + QStringLiteral(".svs")),
            settingsFor(variant));
        // This reads the shared stage size, so a test has to set that size before it calls this
        // function; changing it later leaves these objects as they are.
        object->setEnabled(SVVisualSnippetFilter::aspectRatioMatches(object->settings().get()));
        list.push_back(object);
    }
    return list;
}

QStringList listed(const std::vector<std::shared_ptr<Object>> &list)
{
    // A disabled object reads "classic (off)", so one comparison covers order, presence and
    // enabled state.
    QStringList names;
    for (const auto &object : list)
        names.append(object->name() + (object->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return names;
}

class VisualSnippetTest : public SnippetTreeTest {
protected:
    void SetUp() override
    {
        SnippetTreeTest::SetUp();
        SVVisualSnippetFilter::setStageSize(QSizeF(1920, 1080));
    }
    void TearDown() override
    {
        // The size is shared by the whole process, so it is put back for tests that run after this
        // one, whatever sizes a test went through.
        SVVisualSnippetFilter::setStageSize(QSizeF(3840, 2160));
        // Clears the language that the display name test chooses, which would otherwise decide
        // names in later tests.
        SVVisualSnippetObject::setPreferredLanguageCode(std::nullopt);
        SnippetTreeTest::TearDown();
    }
    // A filter made once the shared size is set: it starts from that size.
    std::shared_ptr<SVVisualSnippetFilter> filter()
    {
        auto made = std::make_shared<SVVisualSnippetFilter>();
        // With this sort type the order comes from the snippets' priority alone, so variants of
        // equal priority stay in the order the test gave them.
        made->sortType = platform::mediabrowser::SortType::never;
        return made;
    }
};

TEST_F(VisualSnippetTest, AspectRatioMustMatchExactly)
{
    // Far beyond the range of a 64-bit integer, so it cannot be converted to a whole side.
    const double huge = 1e300;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QSizeF stage;
        qint64 width;
        qint64 height;
        bool universal;
        bool matches;
    };
    // Ratios are compared exactly: 1920 x 2160 equals 1080 x 3840, but 1366 x 768 misses 16:9, as
    // 1920 x 768 is 1474560 and 1080 x 1366 is 1475280. Fractions of the stage are cut, not
    // rounded, since 1921 x 1080 would no longer match. Sides that are zero, negative, not a
    // number or too large match nothing, even where both shapes are square as with 1e15. A
    // universal snippet matches whatever the sizes are.
    const std::vector<Case> cases{
        {{1920, 1080}, 3840, 2160, false, true},
        {{1920, 1080}, 1280, 720, false, true},
        {{1920, 1080}, 1920, 1200, false, false},
        {{1920, 1080}, 1366, 768, false, false},
        {{1920, 1080}, 1080, 1080, true, true},
        {{1920.9, 1080.2}, 1920, 1080, false, true},
        {{1920, 1080}, 0, 1080, false, false},
        {{1920, 1080}, 1920, -1080, false, false},
        {{0, 1080}, 1920, 1080, false, false},
        {{nan, 1080}, 1920, 1080, false, false},
        {{huge, 1080}, 1920, 1080, false, false},
        {{1920, 1080}, std::numeric_limits<qint64>::max(), 1080, false, false},
        {{1e15, 1e15}, std::numeric_limits<qint64>::max() / 2, std::numeric_limits<qint64>::max() / 2, false, false},
        {{nan, nan}, 0, 0, true, true},
    };
    for (const Case &c : cases) {
        // The match takes only the snippet's settings and reads the stage from the shared size, so
        // that is set anew for each case.
        SVVisualSnippetFilter::setStageSize(c.stage);
        const auto settings = settingsFor({QStringLiteral("s"), c.width, c.height, {}, {}, c.universal});
        EXPECT_EQ(SVVisualSnippetFilter::aspectRatioMatches(settings.get()), c.matches)
            << c.stage.width() << "x" << c.stage.height() << " snippet " << c.width << "x" << c.height;
    }
    // Absent settings count as a match. The last case left a stage that is not a number, so the
    // answer cannot come from comparing sizes.
    EXPECT_TRUE(SVVisualSnippetFilter::aspectRatioMatches(static_cast<const SVSettings *>(nullptr)));
}

// A size as a snippet's property list stores it: a side of 0 or less is no size, and the default the reader
// keeps in its place must not pass for the snippet's.
TEST_F(VisualSnippetTest, AStoredSizeWithASideOfZeroOrLessFitsNoStage)
{
    struct Case {
        platform::PlistValue width;
        platform::PlistValue height;
        bool matches;
        // The key expected for the size, where 0 means that there is no usable size.
        qint64 key;
    };
    // One bad side is enough to refuse the whole size, and sides stored as floating point numbers
    // count like integers.
    const Case cases[] = {
        {qint64(3840), qint64(2160), true, 177}, {qint64(0), qint64(-5), false, 0},
        {qint64(0), qint64(2160), false, 0},     {qint64(3840), qint64(-5), false, 0},
        {qint64(0), qint64(1080), false, 0},     {1920.0, 1080.0, true, 177},
    };
    const auto snippetFilter = filter();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width.toString().toStdString() + " x " + c.height.toString().toStdString());
        const auto settings = SVSettings::settingsFromDocumentPlist(platform::PlistDictionary{
            {QStringLiteral("settings"),
             platform::PlistDictionary{{QStringLiteral("width"), c.width}, {QStringLiteral("height"), c.height}}}});
        // The reader still returns settings for a bad size; it is the filter that refuses them.
        ASSERT_TRUE(settings);
        EXPECT_EQ(SVVisualSnippetFilter::aspectRatioMatches(settings.get()), c.matches);
        EXPECT_EQ(snippetFilter->stageSizeKey(*settings), c.key);
    }
}

TEST_F(VisualSnippetTest, StageSizeKeys)
{
    // The key is the width in hundredths of the height with the fraction cut: 1920 x 100 / 1080 =
    // 177.7 gives 177, and 1080 x 100 / 1920 = 56.25 gives 56. Sizes without a usable ratio give
    // 0. Different ratios can share a key, so an equal key does not yet mean that a snippet fits
    // the stage.
    const std::vector<std::tuple<double, double, qint64>> cases{
        {1920, 1080, 177}, {3840, 2160, 177}, {1024, 768, 133}, {1500, 1000, 150},    {1080, 1080, 100},
        {1080, 1920, 56},  {1920, 0, 0},      {-4, 3, 0},       {std::nan(""), 3, 0}, {1e300, 1, 0},
    };
    for (const auto &[width, height, key] : cases)
        EXPECT_EQ(SVVisualSnippetFilter::stageSizeKey(width, height), key) << width << "x" << height;
}

TEST_F(VisualSnippetTest, ClosestKey)
{
    // With no candidates there is no key to choose, and the answer is 0.
    EXPECT_EQ(SVVisualSnippetFilter::closestSizeKey(100, {}), 0);
    // 133 is 33 away from 100 and 177 is 77 away, so 133 wins although it is listed second.
    EXPECT_EQ(SVVisualSnippetFilter::closestSizeKey(100, {{177, false}, {133, false}}), 133);
    EXPECT_EQ(SVVisualSnippetFilter::closestSizeKey(177, {{177, false}}), 177);
    // Both candidates are 50 away, and the tie goes to the smaller key.
    EXPECT_EQ(SVVisualSnippetFilter::closestSizeKey(150, {{100, false}, {200, false}}), 100);
    // The only candidate is not taken here; the answer is the same 0 as for an empty list.
    EXPECT_EQ(SVVisualSnippetFilter::closestSizeKey(0, {{2000000, true}}), 0);
}

// What the browser lists of groups of variants at each stage size (names; "(off)" marks a disabled one).
TEST_F(VisualSnippetTest, GroupsListTheirEnabledVariantsOrTheNearestOnes)
{
    // Variants that carry this ID compete for one entry in the list.
    const QString group = QStringLiteral("group");
    struct Case {
        const char *name;
        QSizeF stage;
        std::vector<Variant> variants;
        QStringList listed;
    };
    // On the square stage, key 100, no variant is enabled, so the nearest key is taken: 133 for
    // 1024 x 768 against 177 for 1920 x 1080. The laptop variant has 136600 / 768 = 177.8 and so
    // the stage's key 177, but its ratio is not exactly 16:9 and it stays disabled. In the case of
    // two variants with one key both are listed, since the disabled one came later and speaks for
    // key 177. A group is thus not emptied merely because nothing in it fits.
    const std::vector<Case> cases{
        {"a 16:9 stage shows the 16:9 variant alone",
         {1920, 1080},
         {{QStringLiteral("wide"), 1920, 1080, group}, {QStringLiteral("classic"), 1024, 768, group}},
         {QStringLiteral("wide")}},
        {"a square stage shows the nearest variant, disabled",
         {1080, 1080},
         {{QStringLiteral("wide"), 1920, 1080, group}, {QStringLiteral("classic"), 1024, 768, group}},
         {QStringLiteral("classic (off)")}},
        {"an only variant with the stage's key but another ratio is listed disabled",
         {1920, 1080},
         {{QStringLiteral("laptop"), 1366, 768, group}},
         {QStringLiteral("laptop (off)")}},
        {"a snippet alone is always listed",
         {1080, 1920},
         {{QStringLiteral("a"), 1920, 1080, QStringLiteral("a")},
          {QStringLiteral("b"), 1080, 1920, QStringLiteral("b")}},
         {QStringLiteral("a (off)"), QStringLiteral("b")}},
        {"snippets without group ID or identifier share one group",
         {1080, 1080},
         {{QStringLiteral("x"), 1920, 1080, {}, QStringLiteral("")},
          {QStringLiteral("y"), 1024, 768, {}, QStringLiteral("")}},
         {QStringLiteral("y (off)")}},
        {"the later of two variants with one key decides the group's entry",
         {1920, 1080},
         {{QStringLiteral("first"), 1920, 1080, group}, {QStringLiteral("second"), 1366, 768, group}},
         {QStringLiteral("first"), QStringLiteral("second (off)")}},
        {"a universal snippet is enabled at every size",
         {1080, 1920},
         {{QStringLiteral("any"), 1920, 1080, group, {}, true}},
         {QStringLiteral("any")}},
        {"legacy group IDs join snippets without one",
         {1920, 1080},
         {{QStringLiteral("old-wide"), 1920, 1080, {}, QStringLiteral("com.example.old.wide")},
          {QStringLiteral("old-classic"), 1024, 768, {}, QStringLiteral("com.example.old.classic")},
          {QStringLiteral("loner"), 1024, 768, {}, QStringLiteral("com.example.loner")}},
         {QStringLiteral("old-wide"), QStringLiteral("loner (off)")}},
        {"no objects", {1920, 1080}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the filter starts from the shared size and the objects take their
        // enabled state from it, so both are made after it is set.
        SVVisualSnippetFilter::setStageSize(c.stage);
        const auto snippetFilter = filter();
        // The table leads from a snippet's identifier to a group ID. Both old snippets land in the
        // group "old", where the wide one hides the classic one; the loner is not in the table and
        // keeps its own entry.
        snippetFilter->setLegacyGroupIDs({{QStringLiteral("com.example.old.wide"), QStringLiteral("old")},
                                          {QStringLiteral("com.example.old.classic"), QStringLiteral("old")}});
        auto list = objects(c.variants);
        // The list is changed in place and may come back shorter.
        snippetFilter->sort(list);
        EXPECT_EQ(listed(list), c.listed);
    }
}

TEST_F(VisualSnippetTest, PriorityOrdersForSortTypeNeverAndNothingElseReorders)
{
    SVVisualSnippetFilter::setStageSize(QSizeF(1920, 1080));
    const auto snippetFilter = filter();
    // Each variant has a group of its own, so none hides another and only the order is tested.
    const std::vector<Variant> variants{{QStringLiteral("zero"), 1920, 1080, QStringLiteral("1"), {}, false, 0},
                                        {QStringLiteral("low"), 1920, 1080, QStringLiteral("2"), {}, false, -10},
                                        {QStringLiteral("top"), 1920, 1080, QStringLiteral("3"), {}, false, 1000},
                                        {QStringLiteral("mid"), 1920, 1080, QStringLiteral("4"), {}, false, 500}};
    auto list = objects(variants);
    // An object that is no snippet ranks like priority 0. It goes in behind "zero" and must stay
    // behind it, which shows that equal priorities keep their order; "low" with -10 falls below
    // both.
    list.insert(list.begin() + 1, std::make_shared<platform::mediabrowser::FolderObject>(
                                      QUrl::fromLocalFile(QStringLiteral("/x/plain.jpg"))));
    snippetFilter->sort(list);
    EXPECT_EQ(listed(list), (QStringList{QStringLiteral("top"), QStringLiteral("mid"), QStringLiteral("zero"),
                                         QStringLiteral("plain.jpg"), QStringLiteral("low")}));

    snippetFilter->sortType = platform::mediabrowser::SortType::alphabetical;
    // For alphabetical order the filter offers no comparator of its own, whereas for rating it
    // does.
    EXPECT_FALSE(snippetFilter->objectComparator());
    snippetFilter->sortType = platform::mediabrowser::SortType::rating;
    EXPECT_TRUE(snippetFilter->objectComparator());
}

TEST_F(VisualSnippetTest, SharedStageSizeAnnouncesOnlyChanges)
{
    int posted = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVVisualSnippetFilter::didChangeStageSizeNotification, nullptr,
        [&](const platform::Notification &) { ++posted; });
    // A filter starts from the shared size as it is (here, as the fixture set it).
    const auto snippetFilter = std::make_shared<SVVisualSnippetFilter>();
    EXPECT_EQ(snippetFilter->filterStageSize(), QSizeF(1920, 1080));
    SVVisualSnippetFilter::setStageSize(QSizeF(1920, 1200));
    EXPECT_EQ(posted, 1);
    // Setting the same size again must not notify, so the count stays at 1; going back to the
    // first size is a change again and makes it 2.
    SVVisualSnippetFilter::setStageSize(QSizeF(1920, 1200));
    EXPECT_EQ(posted, 1);
    SVVisualSnippetFilter::setStageSize(QSizeF(1920, 1080));
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(snippetFilter->filterStageSize(), QSizeF(1920, 1080));
    EXPECT_EQ(snippetFilter->stageSizeKey(), 177);
}

TEST_F(VisualSnippetTest, LegacyGroupIDsComeFromADictionaryOfStrings)
{
    const QString folder = this->folder(QStringLiteral("resources"));
    // Writes the value as a property list and returns its path, so that the call can stand where
    // the path is needed.
    const auto write = [&](const QString &name, const platform::PlistValue &root) {
        snippetfixtures::writeBytes(folder + u'/' + name, platform::PropertyList::writeXML(root));
        return folder + u'/' + name;
    };
    using platform::PlistDictionary;
    EXPECT_EQ(SVVisualSnippetFilter::readLegacyGroupIDs(
                  write(QStringLiteral("good.plist"), PlistDictionary{{QStringLiteral("a"), QStringLiteral("g")}})),
              (QHash<QString, QString>{{QStringLiteral("a"), QStringLiteral("g")}}));
    // A value that is not a string yields an empty table, as do a root that is no dictionary and a
    // missing file. None of them throws.
    EXPECT_TRUE(SVVisualSnippetFilter::readLegacyGroupIDs(
                    write(QStringLiteral("mixed.plist"), PlistDictionary{{QStringLiteral("a"), qint64(1)}}))
                    .isEmpty());
    EXPECT_TRUE(SVVisualSnippetFilter::readLegacyGroupIDs(write(QStringLiteral("list.plist"), platform::PlistArray{}))
                    .isEmpty());
    EXPECT_TRUE(SVVisualSnippetFilter::readLegacyGroupIDs(folder + QStringLiteral("/missing.plist")).isEmpty());
    // The program's own table is shipped among its resources and reads as a dictionary of strings.
    QFile shipped(SVVisualSnippetFilter::legacyGroupIDsResource);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const platform::PlistValue table = platform::PropertyList::read(shipped.readAll());
    ASSERT_TRUE(table.dictionaryIf());
    // The keys come from the same dictionary, so find has an entry for each of them and only the
    // value's type is in question.
    for (const QString &identifier : table.dictionaryIf()->keys())
        EXPECT_TRUE(table.dictionaryIf()->find(identifier)->stringIf()) << identifier.toStdString();
}

TEST_F(VisualSnippetTest, DisplayNameFollowsTheLanguageWithoutFallingBack)
{
    snippetfixtures::Snippet snippet;
    snippet.displayNames = {{QStringLiteral("de"), QStringLiteral("Vorspann")},
                            {QStringLiteral("fr"), QStringLiteral("Générique")}};
    const QString package =
        snippetfixtures::write(folder(QStringLiteral("Intros")) + QStringLiteral("/Opening.v2.svs"), snippet);
    // English has no name in the package, so the file name is shown and not the German or French
    // one. Only the last suffix is removed, which leaves "Opening.v2".
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("de"), QStringLiteral("Vorspann")},
        {QStringLiteral("fr"), QStringLiteral("Générique")},
        {QStringLiteral("en"), QStringLiteral("Opening.v2")},
    };
    for (const auto &[language, name] : cases) {
        // The language is set before the object is made, and each language gets a new object, so
        // no name can be left from the one before.
        SVVisualSnippetObject::setPreferredLanguageCode(language);
        EXPECT_EQ(SVVisualSnippetObject::make(QUrl::fromLocalFile(package))->name(), name) << language.toStdString();
    }
    SVVisualSnippetObject::setPreferredLanguageCode(QStringLiteral("de"));
    // Without settings there are no translated names to look in, so the file name is used although
    // German is chosen.
    EXPECT_EQ(SVVisualSnippetObject::displayName(QUrl::fromLocalFile(package), nullptr), QStringLiteral("Opening.v2"));
}

TEST_F(VisualSnippetTest, ThumbnailIsThePackagesOwnPictureWithinLimits)
{
    const QString folder = this->folder(QStringLiteral("Titles"));
    // Lies outside the package, for the case where the thumbnail is only a link.
    const QString outside = testsupport::temporaryFolder();
    QByteArray jpeg;
    {
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG");
    }
    // The same picture announcing 20000 x 20000 pixels in its frame header: more than any image may hold.
    QByteArray giant = jpeg;
    // Finds the marker of the baseline frame header. Two bytes of marker, two of length and one of
    // precision come first, so height and width start at offset 5 with two bytes each.
    const qsizetype frame = giant.indexOf("\xff\xc0");
    // If the marker were not found, the index would be -1 and the replacement would hit the wrong
    // bytes.
    ASSERT_GT(frame, 0);
    giant.replace(frame + 5, 4, QByteArray("\x4e\x20\x4e\x20", 4));
    snippetfixtures::writeBytes(outside + QStringLiteral("/elsewhere.jpg"), jpeg);

    struct Case {
        const char *name;
        // Receives the path of the package's QuickLook folder and puts the thumbnail for the case
        // there, or nothing.
        std::function<void(const QString &quickLook)> write;
        bool decodes;
    };
    const std::vector<Case> cases{
        {"a picture",
         [&](const QString &q) { snippetfixtures::writeBytes(q + QStringLiteral("/Thumbnail.jpg"), jpeg); }, true},
        {"none", [](const QString &) {}, false},
        {"corrupt",
         [](const QString &q) { snippetfixtures::writeBytes(q + QStringLiteral("/Thumbnail.jpg"), "\xff\xd8garbage"); },
         false},
        {"a giant header",
         [&](const QString &q) { snippetfixtures::writeBytes(q + QStringLiteral("/Thumbnail.jpg"), giant); }, false},
        {"a link out of the package",
         [&](const QString &q) {
             // A link is not created in a folder that does not exist, so the folder is made first.
             // The picture it leads to is a good one, which leaves the link itself as the reason
             // for the refusal.
             QDir().mkpath(q);
             QFile::link(outside + QStringLiteral("/elsewhere.jpg"), q + QStringLiteral("/Thumbnail.jpg"));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = folder + QStringLiteral("/Pictured.svs");
        // The cases share one package path. Without the removal, the case without a picture would
        // find the thumbnail of the case before it.
        QDir(package).removeRecursively();
        snippetfixtures::write(package);
        c.write(package + QStringLiteral("/QuickLook"));
        const auto object = SVVisualSnippetObject::make(QUrl::fromLocalFile(package));
        if (c.decodes) {
            EXPECT_EQ(object->loadThumbnail().size(), QSize(64, 36));
        } else {
            // A missing, damaged, oversized or linked picture is reported by an exception and not
            // by an empty image.
            EXPECT_THROW(object->loadThumbnail(), ObjectError);
        }
    }
}

TEST_F(VisualSnippetTest, InfoRowsShowFormatSlidesAndSize)
{
    const auto object = SVVisualSnippetObject::make(
        QUrl::fromLocalFile(snippetfixtures::write(folder(QStringLiteral("Titles")) + QStringLiteral("/Rows.svs"))));
    // The same object is used for each set of metadata, so the later calls also show that rows of
    // an earlier set disappear: the second has no file size and no such row.
    const auto rows = [&](const platform::mediabrowser::Metadata &metadata) {
        object->setMetadata(metadata);
        QStringList list;
        for (const auto &row : object->localizedMetadata())
            list.append(row.label + QStringLiteral(": ") + row.value);
        return list;
    };
    using namespace platform::metadata;
    // A universal snippet shows the word in place of its pixel size, even though width and height
    // are given. File sizes count in decimal units, so 1000 bytes are 1.0 kB.
    EXPECT_EQ(rows({{QStringLiteral("universal"), true},
                    {widthKey, qint64(1920)},
                    {heightKey, qint64(1080)},
                    {QStringLiteral("slideCount"), qint64(3)},
                    {fileSizeKey, qint64(1000)}}),
              (QStringList{QStringLiteral("File: Rows"), QStringLiteral("Format: Universal"),
                           QStringLiteral("Slides: 3 slides"), QStringLiteral("File Size: 1.0 kB")}));
    // A snippet that is not universal shows its pixels, and a single slide takes the singular.
    EXPECT_EQ(rows({{QStringLiteral("universal"), false},
                    {widthKey, qint64(1080)},
                    {heightKey, qint64(1920)},
                    {QStringLiteral("slideCount"), qint64(1)}}),
              (QStringList{QStringLiteral("File: Rows"), QStringLiteral("Format: 1080 \u00d7 1920 Pixels"),
                           QStringLiteral("Slides: 1 slide")}));
    // A width that is text, with no height beside it, gives no format row. The file row needs no
    // metadata and remains.
    EXPECT_EQ(rows({{widthKey, QStringLiteral("wide")}}), QStringList{QStringLiteral("File: Rows")});
    EXPECT_EQ(object->previewItemURL(), object->url());
}

class VisualSnippetSourceTest : public VisualSnippetTest {
protected:
    // Asks the source for its containers directly, without the loading machinery around it, so an
    // error reaches the test as an exception. Each call makes a new source and therefore sees the
    // folders as they are now.
    template <class Source> QStringList names()
    {
        const auto source = std::make_shared<Source>();
        QStringList list;
        for (const auto &container : source->loadVisualSnippetContainers(std::nullopt, source->filter()))
            list.append(container->name());
        return list;
    }
};

TEST_F(VisualSnippetSourceTest, CategoriesCustomAndDownloadsInTheirOrder)
{
    // Created out of order, so that the expected order cannot come from the order of creation.
    for (const char *name : {"Zebra", "Wedding", "Music", "Intros", "MY-SNIPPETS", "Downloads", "Apples", "Titles"})
        folder(QString::fromLatin1(name));
    // The hidden folder, the two .svs folders and the text file lie beside the categories and must
    // not be taken for any.
    folder(QStringLiteral(".Hidden"));
    snippetfixtures::write(root + QStringLiteral("/Loose.svs"));
    QDir().mkpath(root + QStringLiteral("/Plain.svs"));
    snippetfixtures::writeBytes(root + QStringLiteral("/readme.txt"), "x");
    for (const char *pack : {"Pack 10", "pack 2", "Pack 1"})
        folder(QStringLiteral("Downloads/") + QString::fromLatin1(pack));

    // Zebra and Apples keep the listing's order between them: the category order does not sort by name.
    const QStringList categories = names<SVCategoriesSnippetSource>();
    // Of the eight named folders three are left out: Music, and the two that belong to the custom
    // and the downloads source.
    ASSERT_EQ(categories.size(), 5) << categories.join(u',').toStdString();
    EXPECT_EQ(categories.mid(0, 2), (QStringList{QStringLiteral("Intros"), QStringLiteral("Titles")}));
    // Compared as a set because their order depends on how the file system lists them. Both stand
    // between the leading categories and Wedding, which comes last.
    EXPECT_EQ((QSet<QString>{categories[2], categories[3]}),
              (QSet<QString>{QStringLiteral("Zebra"), QStringLiteral("Apples")}));
    EXPECT_EQ(categories[4], QStringLiteral("Wedding"));
    EXPECT_EQ(names<SVCustomSnippetSource>(), QStringList{QStringLiteral("MY-SNIPPETS")});
    // Case is ignored and digits are compared as numbers; compared as plain text, "Pack 10" would
    // come before "pack 2".
    EXPECT_EQ(names<SVDownloadsSnippetSource>(),
              (QStringList{QStringLiteral("Pack 1"), QStringLiteral("pack 2"), QStringLiteral("Pack 10")}));

    QDir(root + QStringLiteral("/MY-SNIPPETS")).removeRecursively();
    QDir(root + QStringLiteral("/Downloads")).removeRecursively();
    // A missing custom folder simply means no containers, while a missing downloads folder is an
    // error.
    EXPECT_TRUE(names<SVCustomSnippetSource>().isEmpty());
    EXPECT_THROW(names<SVDownloadsSnippetSource>(), platform::mediabrowser::ContainerError);
}

TEST_F(VisualSnippetSourceTest, ContainersListVisualSnippetsEnabledByTheStage)
{
    snippetfixtures::Snippet square;
    // The key is 100 against the stage's 177, so this snippet is disabled.
    square.width = square.height = 1000;
    // In one group with the wide snippet, which fits the stage, the square one would be dropped
    // from the list.
    square.identifier = QStringLiteral("com.example.square");
    const QString titles = folder(QStringLiteral("Titles"));
    snippetfixtures::write(titles + QStringLiteral("/Square.svs"), square);
    snippetfixtures::write(titles + QStringLiteral("/Wide.svs"));
    const auto source = std::make_shared<SVCategoriesSnippetSource>();
    source->load();
    // Loading may finish later, so the containers are read only once the source reports that it is
    // done. The container's own load below is awaited in the same way.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !source->isLoading(); }));
    ASSERT_EQ(source->containers().size(), 1u);
    const auto container = source->containers().front();
    EXPECT_EQ(container->mediaTypes(), QStringList{platform::mediabrowser::MediaType::snippet});
    EXPECT_EQ(container->allowedSortTypes(),
              (QStringList{QStringLiteral("never"), QStringLiteral("alphabetical"), QStringLiteral("rating")}));
    container->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return container->loadState() == Container::LoadState::loaded; }));
    // The square one is alone in its group, so it is listed, disabled.
    QStringList shown = listed(container->objects());
    // Sorted so that the check does not depend on the order in which the folder is listed.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Square (off)"), QStringLiteral("Wide")}));
}

} // namespace

/*
 * Checks what file references answer about the file behind them: its type, whether it exists, and
 * when two references are equal. Absolute, media and cache references are built directly, without
 * a document. The type test uses real files in a temporary folder, while the equality test works
 * on paths that need not exist.
 */
#include "FileRefFixtures.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVCacheFileRef.h"
#include "document/SVMediaFileRef.h"

#include "platform/media/MediaFixtures.h"

#include <gtest/gtest.h>

namespace {

using filerefs::writeFile;

TEST(FileRefTest, TypeTestsFollowTheFileBehindTheURL)
{
    const QString folder = testsupport::temporaryFolder();
    struct Case {
        QString name;
        QByteArray bytes;
        bool image, pdf, video, audio;
    };
    // The video and audio entries hold meaningless bytes, so their expected types can only come
    // from the file names. Each case sets exactly one flag, so the loop also checks that the other
    // three tests answer false.
    const Case cases[] = {
        {QStringLiteral("photo.jpg"), mediafixtures::jpegWithOrientation(4, 4, 0), true, false, false, false},
        {QStringLiteral("paper.pdf"), QByteArrayLiteral("%PDF-1.4\n"), false, true, false, false},
        {QStringLiteral("clip.mov"), QByteArrayLiteral("...."), false, false, true, false},
        {QStringLiteral("song.mp3"), QByteArrayLiteral("...."), false, false, false, true},
    };
    for (const Case &entry : cases) {
        const auto reference = SVAbsoluteFileRef::make(writeFile(folder + u'/' + entry.name, entry.bytes));
        // Stops the test here, since the lines below dereference the pointer.
        ASSERT_TRUE(reference);
        EXPECT_TRUE(reference->exists()) << entry.name.toStdString();
        EXPECT_EQ(reference->isImageFile(), entry.image) << entry.name.toStdString();
        EXPECT_EQ(reference->isPDFFile(), entry.pdf) << entry.name.toStdString();
        EXPECT_EQ(reference->isVideoFile(), entry.video) << entry.name.toStdString();
        EXPECT_EQ(reference->isAudioFile(), entry.audio) << entry.name.toStdString();
    }
    // Relies on photo.jpg having been written by the loop above; the missing gone.jpg at the end
    // of this test has no type.
    EXPECT_EQ(SVAbsoluteFileRef::make(QUrl::fromLocalFile(folder + QStringLiteral("/photo.jpg")))->uti(),
              QStringLiteral("public.jpeg"));

    // A reference that resolves to nothing answers false and none throughout.
    const SVCacheFileRef unresolved(QStringLiteral("thumb.jpg"));
    // Only a file name was given and no document, so there is no folder to resolve it against.
    EXPECT_FALSE(unresolved.url());
    EXPECT_FALSE(unresolved.path());
    EXPECT_FALSE(unresolved.uti());
    EXPECT_FALSE(unresolved.exists() || unresolved.isReadable() || unresolved.isWritable());
    EXPECT_FALSE(unresolved.isImageFile() || unresolved.isPDFFile() || unresolved.isVideoFile() ||
                 unresolved.isAudioFile());

    // A missing file has no type, even with a telling name.
    EXPECT_FALSE(SVAbsoluteFileRef::make(QUrl::fromLocalFile(folder + QStringLiteral("/gone.jpg")))->uti());
}

TEST(FileRefTest, EqualityComparesPathsAcrossKinds)
{
    const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/pictures/lake.jpg"));
    const auto absolute = SVAbsoluteFileRef::make(photo);
    const auto media = SVMediaFileRef::make(photo);
    const auto unresolvedCache = std::make_shared<SVCacheFileRef>(QStringLiteral("a.png"));
    const auto otherUnresolved = std::make_shared<SVCacheFileRef>(QStringLiteral("b.png"));

    // Different classes, same path: the kind of reference plays no part in equality.
    EXPECT_TRUE(absolute->isEqual(*media));
    EXPECT_FALSE(absolute->isEqual(*unresolvedCache));
    // Neither resolves to a path, and two absent paths count as equal even though the names a.png
    // and b.png differ.
    EXPECT_TRUE(unresolvedCache->isEqual(*otherUnresolved));
    // The static form also accepts null pointers: two nulls are equal, and a null differs from any
    // reference, even from the unresolved one.
    EXPECT_TRUE(SVFileRef::areEqual(nullptr, nullptr));
    EXPECT_FALSE(SVFileRef::areEqual(absolute, nullptr));
    EXPECT_FALSE(SVFileRef::areEqual(nullptr, unresolvedCache));
    EXPECT_TRUE(SVFileRef::areEqual(absolute, media));
}

TEST(FileRefTest, FileRefsNeedNoPersistentIdentity)
{
    // Built without a URL or file name, so the answer cannot depend on what a reference points to.
    EXPECT_FALSE(SVAbsoluteFileRef(std::nullopt).requiresPersistentUUID());
    EXPECT_FALSE(SVCacheFileRef().requiresPersistentUUID());
    EXPECT_FALSE(SVMediaFileRef().requiresPersistentUUID());
}

} // namespace

/*
 * Checks that a recorded file can be accessed while it exists on disk, and that adding a model
 * object records the location held by its original-file reference. Each test builds its own
 * storage, so records do not carry over between them.
 */
#include "FileRefFixtures.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileStorage.h"

#include "layers/SVImageObject.h"

#include <gtest/gtest.h>

namespace {

TEST(MediaFileStorageTest, RecordsGrantAccessUntilTheirFileIsGone)
{
    SVMediaFileStorage storage;
    const QString folder = testsupport::temporaryFolder();
    const QUrl file = filerefs::writeFile(folder + QStringLiteral("/a.jpg"));
    EXPECT_FALSE(storage.startAccessing(file));

    storage.addFile(file);
    // Recorded but never written to disk: a record without a file behind it yields no scoped URL.
    storage.addFile(QUrl::fromLocalFile(folder + QStringLiteral("/never.jpg")));
    EXPECT_TRUE(storage.startAccessing(file));
    EXPECT_EQ(storage.getScopedURL(file), file);
    EXPECT_FALSE(storage.getScopedURL(QUrl::fromLocalFile(folder + QStringLiteral("/never.jpg"))));
    storage.stopAccessing(file);

    QFile::remove(file.toLocalFile());
    EXPECT_FALSE(storage.getScopedURL(file));
    EXPECT_FALSE(storage.startAccessing(file));
}

TEST(MediaFileStorageTest, AnObjectRecordsTheFilesItsReferencesKnow)
{
    SVMediaFileStorage storage;
    const QString folder = testsupport::temporaryFolder();
    const QUrl original = filerefs::writeFile(folder + QStringLiteral("/original.jpg"));
    const auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // The layer has no reference yet, so this first add gives no access to the file.
    storage.add(*layer);
    EXPECT_FALSE(storage.startAccessing(original));

    layer->setOriginalFileRef(SVAbsoluteFileRef::make(original));
    storage.add(*layer);
    EXPECT_TRUE(storage.startAccessing(original));
}

} // namespace

/*
 * Checks the reversible scrambling of image files: the start of a file is combined by XOR with a
 * fixed key, and an attribute on the file records that this was done. The mark is what keeps the
 * two directions apart, since applying the same key twice would undo the first pass. The tests
 * therefore follow the bytes and the mark together, through repeated calls, copying and a whole
 * package. Each test works on real files in the fixture's temporary folder.
 */
#include "FileRefFixtures.h"

#include "document/SVFileEncryptionController.h"

#include "platform/foundation/FileFacts.h"
#include "platform/media/MediaFixtures.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace scrambler_tests {

namespace {

using filerefs::readFile;
using filerefs::writeFile;
using Controller = SVFileEncryptionController;

// Gives bytes that can be predicted and tell positions apart: 3, 10, 17 and so on, wrapping from
// 255 at index 36 to 6 at index 37. As 7 is odd, a value returns only after 256 bytes, so a
// shifted block would show.
QByteArray patterned(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int index = 0; index < length; ++index)
        bytes[index] = char(index * 7 + 3);
    return bytes;
}

class ScramblerTest : public ::testing::Test {
protected:
    QUrl file(const QString &name, const QByteArray &bytes) { return writeFile(folder + u'/' + name, bytes); }

    // GoogleTest builds a new fixture object for each test, so file names may repeat between
    // tests.
    QString folder = testsupport::temporaryFolder();
};

TEST_F(ScramblerTest, TheKeyGrowsFromTheTwoSeedsLikeAFibonacciRow)
{
    const QByteArray key = Controller::encryptionKeyData();
    ASSERT_EQ(key.size(), Controller::blockLength);
    // Starts with the highest byte and shifts it up, so the result does not depend on the
    // machine's byte order. Bytes 1, 2, 0, 0 give 2 * 256 + 1 = 513.
    const auto word = [&key](int index) {
        quint32 value = 0; // little-endian, byte by byte through the checked accessor
        for (int byte = 3; byte >= 0; --byte)
            value = (value << 8) | quint8(key.at(4 * index + byte));
        return value;
    };
    EXPECT_EQ(word(0), Controller::defaultFirstSeed);
    EXPECT_EQ(word(1), Controller::defaultSecondSeed);
    // The sum wraps at 32 bits, as the cast makes plain. The 512 words cover key bytes 0 to 2047.
    for (int index = 2; index < 512; ++index)
        ASSERT_EQ(word(index), quint32(word(index - 1) + word(index - 2))) << index;
}

TEST_F(ScramblerTest, AnImageIsScrambledOnceAndRestoredExactly)
{
    // The patterned tail lengthens the file behind the picture, for the check that bytes past the
    // first block stay as they are.
    const QByteArray plain = mediafixtures::jpegWithOrientation(64, 64, 0) + patterned(4000);
    const QUrl photo = file(QStringLiteral("photo.jpg"), plain);
    Controller::encryptFile(photo);
    ASSERT_TRUE(Controller::isFileEncrypted(photo));
    const QByteArray scrambled = readFile(photo.toLocalFile());
    EXPECT_EQ(scrambled.size(), plain.size());
    EXPECT_NE(scrambled.left(Controller::blockLength), plain.left(Controller::blockLength));
    EXPECT_EQ(scrambled.mid(Controller::blockLength), plain.mid(Controller::blockLength));

    // The second call must find the mark and do nothing. Combining with the key again would bring
    // back the plain bytes while the file still counts as scrambled.
    Controller::encryptFile(photo);
    EXPECT_EQ(readFile(photo.toLocalFile()), scrambled);

    Controller::decryptFile(photo);
    EXPECT_EQ(readFile(photo.toLocalFile()), plain);
    EXPECT_FALSE(Controller::isFileEncrypted(photo));
}

TEST_F(ScramblerTest, EveryByteOfAFullBlockIsCombinedWithTheKey)
{
    const QByteArray plain = patterned(int(Controller::blockLength));
    const QUrl photo = file(QStringLiteral("exact.png"), plain);
    Controller::encryptFile(photo);
    const QByteArray scrambled = readFile(photo.toLocalFile());
    const QByteArray key = Controller::encryptionKeyData();
    // XOR with the key byte undoes itself: a plain 3 and a key byte 5 give 6, and 6 with 5 gives 3
    // again. The cast is needed because the operator yields an int.
    for (int index = 0; index < plain.size(); ++index)
        ASSERT_EQ(char(scrambled[index] ^ key[index]), plain[index]) << index;

    // A short file keeps its length.
    const QUrl small = file(QStringLiteral("small.png"), patterned(10));
    Controller::encryptFile(small);
    EXPECT_EQ(readFile(small.toLocalFile()).size(), 10);
}

TEST_F(ScramblerTest, OnlyImagesOtherThanPDFAndNikonRawAreScrambled)
{
    const QByteArray bytes = patterned(3000);
    // The four files hold the same bytes, so only their names can decide. The first two are the
    // excepted image kinds, the others are no images.
    for (const QString &name : {QStringLiteral("paper.pdf"), QStringLiteral("raw.nef"), QStringLiteral("notes.xyz"),
                                QStringLiteral("clip.mov")}) {
        const QUrl other = file(name, bytes);
        EXPECT_FALSE(Controller::shouldEncryptFile(other)) << name.toStdString();
        Controller::encryptFile(other);
        EXPECT_EQ(readFile(other.toLocalFile()), bytes) << name.toStdString();
        EXPECT_FALSE(Controller::isFileEncrypted(other)) << name.toStdString();
    }
}

TEST_F(ScramblerTest, OnlyMarkedFilesAreRestored)
{
    const QByteArray bytes = patterned(3000);
    const QUrl unmarked = file(QStringLiteral("plain.jpg"), bytes);
    // Without the mark as a guard, this call would scramble a plain file, as both directions are
    // the same operation.
    Controller::decryptFile(unmarked);
    EXPECT_EQ(readFile(unmarked.toLocalFile()), bytes);

    // An attribute that is present but false counts like a missing one, so its value has to be
    // read and not just its presence.
    platform::FileFacts::setBooleanAttribute(unmarked, Controller::encryptedFileAttributeName, false);
    EXPECT_FALSE(Controller::isFileEncrypted(unmarked));
    Controller::decryptFile(unmarked);
    EXPECT_EQ(readFile(unmarked.toLocalFile()), bytes);
}

TEST_F(ScramblerTest, ACopiedScrambledFileKeepsItsMark)
{
    const QByteArray bytes = patterned(3000);
    const QUrl photo = file(QStringLiteral("a.jpg"), bytes);
    Controller::encryptFile(photo);
    // A copy, not a link: the mark must travel, or the copy would be scrambled a second time.
    const QString copy = folder + QStringLiteral("/copy/a.jpg");
    // Writing and removing a placeholder leaves the folder in place with the name free for the
    // copy.
    writeFile(copy, "placeholder");
    QFile::remove(copy);
    SVDocument::linkFilesFromWorkingDirectoryToDocumentPackage({photo}, QUrl::fromLocalFile(folder + "/copy"), false,
                                                               true);
    EXPECT_TRUE(Controller::isFileEncrypted(QUrl::fromLocalFile(copy)));
    // Does nothing if the mark came along. The comparison after it would fail if the key were
    // applied to the copy again.
    Controller::encryptFile(QUrl::fromLocalFile(copy));
    EXPECT_EQ(readFile(copy), readFile(photo.toLocalFile()));
}

TEST_F(ScramblerTest, APackagesImageFilesAreScrambled)
{
    const QString package = folder + QStringLiteral("/Show.svs");
    const QByteArray bytes = patterned(3000);
    const QUrl photo = writeFile(package + QStringLiteral("/Files/p.jpg"), bytes);
    const QUrl sound = writeFile(package + QStringLiteral("/Files/s.mp3"), bytes);
    // The package is given as a whole, and the choice is made file by file: the picture is marked,
    // the sound is not. A package that does not exist is an error and not an empty success.
    SVDocument::encryptImageFiles(QUrl::fromLocalFile(package));
    EXPECT_TRUE(Controller::isFileEncrypted(photo));
    EXPECT_FALSE(Controller::isFileEncrypted(sound));
    EXPECT_THROW(SVDocument::encryptImageFiles(QUrl::fromLocalFile(folder + QStringLiteral("/none.svs"))),
                 std::exception);
}

} // namespace

} // namespace scrambler_tests

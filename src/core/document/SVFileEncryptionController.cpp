#include "SVFileEncryptionController.h"

#include "SVFileRef.h"
#include "SVTypeIdentifier.h"

#include "model/SVModelObject.h"
#include "model/SVModelPreferences.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QtEndian>

const QString SVFileEncryptionController::encryptedFileAttributeName =
    QStringLiteral("com.halvorn.slidovia.encrypted-file");
const QString SVFileEncryptionController::firstSeedKey =
    SVModelObject::prefsKey<SVFileEncryptionController>(QStringLiteral("firstSeed"));
const QString SVFileEncryptionController::secondSeedKey =
    SVModelObject::prefsKey<SVFileEncryptionController>(QStringLiteral("secondSeed"));

namespace {

quint32 seed(const platform::PreferenceRow &row, quint32 fallback)
{
    static const bool registered = (platform::prefs().registerDefaults(SVModelPreferences::shared()), true);
    Q_UNUSED(registered);
    bool ok = false;
    const qlonglong value = platform::prefs().value(row).toLongLong(&ok);
    return ok ? quint32(value) : fallback;
}

QString failureText(const char *what, const QUrl &url, const std::exception &error)
{
    return QString::fromLatin1(what) + url.toString() + QStringLiteral(" - ") + QString::fromUtf8(error.what());
}

} // namespace

QByteArray SVFileEncryptionController::encryptionKeyData()
{
    constexpr int wordCount = int(blockLength / 4);
    QByteArray key(blockLength, Qt::Uninitialized);
    quint32 before = seed(SVModelPreferences::shared().fileEncryptionFirstSeed, defaultFirstSeed);
    quint32 last = seed(SVModelPreferences::shared().fileEncryptionSecondSeed, defaultSecondSeed);
    qToLittleEndian(before, key.data());
    qToLittleEndian(last, key.data() + 4);
    for (int index = 2; index < wordCount; ++index) {
        const quint32 next = before + last;
        qToLittleEndian(next, key.data() + 4 * index);
        before = last;
        last = next;
    }
    return key;
}

bool SVFileEncryptionController::shouldEncryptFile(const QUrl &url)
{
    const QString type = SVFileRef::utiOf(url).value_or(QString());
    if (SVTypeIdentifier::conforms(type, SVTypeIdentifier::pdf) ||
        SVTypeIdentifier::conforms(type, QStringLiteral("com.nikon.raw-image")))
        return false;
    return SVTypeIdentifier::conforms(type, SVTypeIdentifier::image);
}

bool SVFileEncryptionController::isFileEncrypted(const QUrl &url)
{
    return platform::FileFacts::booleanAttribute(url, encryptedFileAttributeName).value_or(false);
}

void SVFileEncryptionController::scrambleBlock(const QUrl &url)
{
    const QByteArray key = encryptionKeyData();
    platform::FileFacts::updateFileContents(
        url, 0, blockLength, [&key](QByteArray &block) { platform::FileFacts::xorBytes(block, key, 1); });
}

void SVFileEncryptionController::encryptFile(const QUrl &url)
{
    if (!shouldEncryptFile(url) || isFileEncrypted(url))
        return;
    try {
        // Marked first: a file whose mark cannot be written stays plain, so none is ever scrambled twice.
        platform::FileFacts::setBooleanAttribute(url, encryptedFileAttributeName, true);
        try {
            scrambleBlock(url);
        } catch (...) {
            platform::FileFacts::removeAttribute(url, encryptedFileAttributeName);
            throw;
        }
    } catch (const std::exception &error) {
        platform::logFileIO().error(failureText("Failed to encrypt image file ", url, error));
    }
}

void SVFileEncryptionController::decryptFile(const QUrl &url)
{
    if (!isFileEncrypted(url))
        return;
    try {
        scrambleBlock(url);
        try {
            platform::FileFacts::removeAttribute(url, encryptedFileAttributeName);
        } catch (...) {
            // Still marked: scramble it back, so that mark and contents keep agreeing.
            scrambleBlock(url);
            throw;
        }
    } catch (const std::exception &error) {
        platform::logFileIO().error(failureText("Failed to decrypt image file ", url, error));
    }
}

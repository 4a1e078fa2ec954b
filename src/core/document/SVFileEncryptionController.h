#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Scrambles the head of image files in place and restores it byte for byte: the first 2048 bytes are
// combined with a 2048-byte key by exclusive or, and the file is marked with an extended attribute so that
// it is never scrambled twice and only marked files are restored. The key's two seeds are settings
// (registered defaults keep existing files readable).
class SVFileEncryptionController {
public:
    static constexpr qint64 blockLength = 2048;
    static const QString encryptedFileAttributeName; // "com.halvorn.slidovia.encrypted-file"
    // Settings holding the key's first two 32-bit words.
    static const QString firstSeedKey;
    static const QString secondSeedKey;
    static constexpr quint32 defaultFirstSeed = 0x5D1D0F1A;
    static constexpr quint32 defaultSecondSeed = 0x9E3779B9;

    SVFileEncryptionController() = default;
    virtual ~SVFileEncryptionController() = default;

    // An image that is neither a PDF document nor a Nikon raw image.
    static bool shouldEncryptFile(const QUrl &url);
    // The file carries the mark with the value true.
    static bool isFileEncrypted(const QUrl &url);
    // Scrambles and marks a file that should be scrambled and is not marked; failures are logged.
    static void encryptFile(const QUrl &url);
    // Restores and unmarks a marked file, whatever its type; failures are logged.
    static void decryptFile(const QUrl &url);

    // 512 little-endian words: the two seeds, then each word the wrap-around sum of the two before it.
    static QByteArray encryptionKeyData();

private:
    static void scrambleBlock(const QUrl &url);
};

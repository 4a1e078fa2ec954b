#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <stdexcept>

// What goes wrong with a content package: the user declined to choose a destination folder, or to put the
// package beside files of the same names (userCanceled), the job was cancelled (cancelled), a file of the
// package or the index is missing, or the index names an address it may not (fileNotFound), the index, an
// archive or a package description cannot be read or is unsafe (invalidPackageFile), the transfer failed
// (transferFailed: the server's or the network's own words, or a transfer that stalled), the files could
// not be put in place or removed (installFailed), or a disk has too little room for the unpacked package
// (notEnoughSpace).
class HVRemoteResourcesError : public std::runtime_error {
public:
    enum class Code {
        userCanceled,
        cancelled,
        fileNotFound,
        invalidPackageFile,
        transferFailed,
        installFailed,
        notEnoughSpace
    };
    // The folder whose disk is short, what the installation needs there (its margin included) and what is
    // free, in bytes.
    struct SpaceShortage {
        QString folder;
        qint64 needed = 0;
        qint64 available = 0;
    };

    HVRemoteResourcesError(Code code, const QString &message);
    static HVRemoteResourcesError notEnoughSpace(const SpaceShortage &shortage);
    // A transfer that stalled: the server sent only `received` bytes (or none) over the last `quiet`, and
    // nobody cancelled it. A transferFailed error whose message says so; the rows show stallWords() for it.
    static HVRemoteResourcesError stalled(std::chrono::seconds quiet, qint64 received);
    // What the user reads of a stalled download, naming how long nothing came.
    static QString stallWords(std::chrono::seconds quiet);

    Code code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }
    const std::optional<SpaceShortage> &spaceShortage() const { return m_shortage; }
    // How long nothing came, for a stalled transfer.
    const std::optional<std::chrono::seconds> &stallDuration() const { return m_stall; }

private:
    Code m_code;
    std::optional<SpaceShortage> m_shortage;
    std::optional<std::chrono::seconds> m_stall;
};

#pragma once

#include <QString>
#include <stdexcept>

// What goes wrong with a content package: the user declined to choose a destination folder
// (userCanceled), the job was cancelled (cancelled), a file of the package or the index is missing
// (fileNotFound), the index, an archive or a package description cannot be read or is unsafe
// (invalidPackageFile), the transfer failed (transferFailed: the server's or the network's own words), or
// the files could not be put in place or removed (installFailed).
class HVRemoteResourcesError : public std::runtime_error {
public:
    enum class Code { userCanceled, cancelled, fileNotFound, invalidPackageFile, transferFailed, installFailed };

    HVRemoteResourcesError(Code code, const QString &message);

    Code code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Code m_code;
};

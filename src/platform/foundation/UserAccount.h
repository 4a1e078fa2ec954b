#pragma once

#include <QString>
#include <optional>

namespace platform {

// The account this process runs as, from the system's user database. Safe to ask from any thread: each
// call reads into a buffer of its own.
struct UserAccount {
    QString loginName;
    // The first field of the account's comment field, as it stands: by custom the user's full name, the
    // other fields being rooms and telephone numbers. Empty when the account has no comment.
    QString fullName;

    // None when the database has no entry for the process's user, or it could not be read.
    static std::optional<UserAccount> current();
};

} // namespace platform

#include "UserAccount.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::optional<UserAccount> UserAccount::current()
{
    // The reentrant lookup: the library's own record is one for every caller, and shows are made on worker
    // threads too. Its buffer grows while the library asks for more, up to a bound.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : std::size_t(16384));
    passwd entry{};
    passwd *found = nullptr;
    int status = 0;
    while ((status = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < std::size_t(1) << 20)
        buffer.resize(buffer.size() * 2);
    if (status != 0 || !found)
        return std::nullopt;
    UserAccount account;
    account.loginName = QString::fromLocal8Bit(found->pw_name ? found->pw_name : "");
    account.fullName = QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "").section(u',', 0, 0);
    return account;
}

} // namespace platform

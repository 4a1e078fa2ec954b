// Stands in front of the C library's file-changing calls for the whole save child: the program's own code,
// Qt and the C++ library all reach them through these definitions, since the child exports its symbols.
// Once armed, every call that changes something below the fault root counts as one operation; at the
// chosen operation the process kills itself (a write first writes half of its bytes, as a torn write), and
// with a space budget the writes below the root fail with ENOSPC once the budget is used up, as on a full
// disk. Before arming, and for everything outside the root, the calls pass straight through.

// Our own definitions of open() and friends cannot live beside the fortified inline wrappers.
#undef _FORTIFY_SOURCE
// Nor beside the large-file renames that would give open() the name open64().
#undef _FILE_OFFSET_BITS

#include "FileFaults.h"

#include "support/NextDefinition.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::atomic<bool> armed{false};
std::atomic<long> operations{0};
std::atomic<long long> bytesWritten{0};
// Set once by armFileFaults() before `armed` becomes true; read only after.
std::string root;
long killAt = 0;
long long spaceBudget = -1;

bool isBelowRoot(const std::string &path)
{
    return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

std::string folderOf(int descriptor)
{
    if (descriptor == AT_FDCWD) {
        char buffer[PATH_MAX];
        return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link, buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

bool watched(int folder, const char *path)
{
    if (!armed.load() || !path)
        return false;
    if (path[0] == '/')
        return isBelowRoot(path);
    return isBelowRoot(folderOf(folder) + '/' + path);
}

bool watchedPath(const char *path)
{
    return watched(AT_FDCWD, path);
}

bool watchedDescriptor(int descriptor)
{
    if (!armed.load())
        return false;
    struct stat facts {};
    return ::fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode) && isBelowRoot(folderOf(descriptor));
}

// Counts one operation; answers whether this is the one to die at.
bool isFatal()
{
    return ++operations == killAt;
}

[[noreturn]] void die()
{
    ::kill(::getpid(), SIGKILL);
    std::abort();
}

// Counts a path operation and dies at the chosen one.
void pathOperation(bool isWatched)
{
    if (isWatched && isFatal())
        die();
}

// How much of a write of `count` bytes the disk still takes; -1 with ENOSPC when nothing.
ssize_t allowedBytes(size_t count)
{
    if (spaceBudget < 0)
        return ssize_t(count);
    const long long used = bytesWritten.fetch_add((long long)count);
    const long long left = spaceBudget - used;
    if (left >= (long long)count)
        return ssize_t(count);
    bytesWritten.fetch_sub((long long)count - std::max(left, 0LL));
    if (left <= 0) {
        errno = ENOSPC;
        return -1;
    }
    return ssize_t(left);
}

// A data operation on a watched descriptor: dies at the chosen one after doing half of it, and keeps to
// the space budget. `perform` writes the given number of bytes.
template <class Perform> ssize_t dataOperation(int descriptor, size_t count, Perform perform)
{
    if (!watchedDescriptor(descriptor))
        return perform(count);
    if (isFatal()) {
        if (count > 1)
            perform(count / 2);
        die();
    }
    const ssize_t allowed = allowedBytes(count);
    if (allowed < 0)
        return -1;
    const ssize_t done = perform(size_t(allowed));
    if (spaceBudget < 0)
        bytesWritten += done > 0 ? done : 0;
    else if (done < allowed)
        bytesWritten -= allowed - std::max<ssize_t>(done, 0);
    return done;
}

bool changesFiles(int flags)
{
    return (flags & (O_CREAT | O_TRUNC)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

bool takesMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// Each call goes on as itself: the sanitizers stand in front of open() and creat() but not of every relative.
void countOpen(int folder, const char *path, int flags)
{
    if (changesFiles(flags))
        pathOperation(watched(folder, path));
}

} // namespace

void armFileFaults()
{
    const char *rootValue = std::getenv("SLIDOVIA_FAULT_ROOT");
    if (!rootValue)
        return;
    char resolved[PATH_MAX];
    root = ::realpath(rootValue, resolved) ? resolved : rootValue;
    if (const char *value = std::getenv("SLIDOVIA_KILL_AT"))
        killAt = std::atol(value);
    if (const char *value = std::getenv("SLIDOVIA_SPACE_BUDGET"))
        spaceBudget = std::atoll(value);
    armed.store(true);
}

void disarmFileFaults()
{
    armed.store(false);
}

long fileFaultOperations()
{
    return operations.load();
}

long long fileFaultBytesWritten()
{
    return bytesWritten.load();
}

extern "C" {

int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (takesMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    static const auto next = nextdefinition::find<int (*)(const char *, int, ...)>("open");
    countOpen(AT_FDCWD, path, flags);
    return next(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (takesMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    static const auto next = nextdefinition::find<int (*)(int, const char *, int, ...)>("openat");
    countOpen(folder, path, flags);
    return next(folder, path, flags, mode);
}

int creat(const char *path, mode_t mode)
{
    static const auto next = nextdefinition::find<int (*)(const char *, mode_t)>("creat");
    countOpen(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC);
    return next(path, mode);
}

ssize_t write(int descriptor, const void *buffer, size_t count)
{
    static const auto next = nextdefinition::find<ssize_t (*)(int, const void *, size_t)>("write");
    return dataOperation(descriptor, count, [&](size_t bytes) { return next(descriptor, buffer, bytes); });
}

ssize_t pwrite(int descriptor, const void *buffer, size_t count, off_t offset)
{
    static const auto next = nextdefinition::find<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return dataOperation(descriptor, count, [&](size_t bytes) { return next(descriptor, buffer, bytes, offset); });
}

ssize_t writev(int descriptor, const struct iovec *vectors, int count)
{
    static const auto next = nextdefinition::find<ssize_t (*)(int, const struct iovec *, int)>("writev");
    if (!watchedDescriptor(descriptor))
        return next(descriptor, vectors, count);
    // Written piece by piece, so that the budget and the torn write cut inside the vector.
    ssize_t total = 0;
    for (int index = 0; index < count; ++index) {
        const ssize_t done = write(descriptor, vectors[index].iov_base, vectors[index].iov_len);
        if (done < 0)
            return total > 0 ? total : -1;
        total += done;
        if (size_t(done) < vectors[index].iov_len)
            break;
    }
    return total;
}

ssize_t sendfile(int out, int in, off_t *offset, size_t count)
{
    static const auto next = nextdefinition::find<ssize_t (*)(int, int, off_t *, size_t)>("sendfile");
    return dataOperation(out, count, [&](size_t bytes) { return next(out, in, offset, bytes); });
}

ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t count, unsigned int flags)
{
    static const auto next =
        nextdefinition::find<ssize_t (*)(int, off64_t *, int, off64_t *, size_t, unsigned int)>("copy_file_range");
    return dataOperation(out, count, [&](size_t bytes) { return next(in, inOffset, out, outOffset, bytes, flags); });
}

int fallocate(int descriptor, int mode, off_t offset, off_t length)
{
    static const auto next = nextdefinition::find<int (*)(int, int, off_t, off_t)>("fallocate");
    const ssize_t done = dataOperation(descriptor, size_t(length), [&](size_t bytes) -> ssize_t {
        return bytes == size_t(length) && next(descriptor, mode, offset, length) == 0 ? ssize_t(bytes) : -1;
    });
    return done == ssize_t(length) ? 0 : -1;
}

int ftruncate(int descriptor, off_t length)
{
    static const auto next = nextdefinition::find<int (*)(int, off_t)>("ftruncate");
    pathOperation(watchedDescriptor(descriptor));
    return next(descriptor, length);
}

int truncate(const char *path, off_t length)
{
    static const auto next = nextdefinition::find<int (*)(const char *, off_t)>("truncate");
    pathOperation(watchedPath(path));
    return next(path, length);
}

int rename(const char *from, const char *to)
{
    static const auto next = nextdefinition::find<int (*)(const char *, const char *)>("rename");
    pathOperation(watchedPath(from) || watchedPath(to));
    return next(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    static const auto next = nextdefinition::find<int (*)(int, const char *, int, const char *)>("renameat");
    pathOperation(watched(fromFolder, from) || watched(toFolder, to));
    return next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    static const auto next =
        nextdefinition::find<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    pathOperation(watched(fromFolder, from) || watched(toFolder, to));
    return next(fromFolder, from, toFolder, to, flags);
}

int link(const char *from, const char *to)
{
    static const auto next = nextdefinition::find<int (*)(const char *, const char *)>("link");
    pathOperation(watchedPath(to));
    return next(from, to);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    static const auto next = nextdefinition::find<int (*)(int, const char *, int, const char *, int)>("linkat");
    pathOperation(watched(toFolder, to));
    return next(fromFolder, from, toFolder, to, flags);
}

int symlink(const char *target, const char *path)
{
    static const auto next = nextdefinition::find<int (*)(const char *, const char *)>("symlink");
    pathOperation(watchedPath(path));
    return next(target, path);
}

int symlinkat(const char *target, int folder, const char *path)
{
    static const auto next = nextdefinition::find<int (*)(const char *, int, const char *)>("symlinkat");
    pathOperation(watched(folder, path));
    return next(target, folder, path);
}

int unlink(const char *path)
{
    static const auto next = nextdefinition::find<int (*)(const char *)>("unlink");
    pathOperation(watchedPath(path));
    return next(path);
}

int unlinkat(int folder, const char *path, int flags)
{
    static const auto next = nextdefinition::find<int (*)(int, const char *, int)>("unlinkat");
    pathOperation(watched(folder, path));
    return next(folder, path, flags);
}

int rmdir(const char *path)
{
    static const auto next = nextdefinition::find<int (*)(const char *)>("rmdir");
    pathOperation(watchedPath(path));
    return next(path);
}

int remove(const char *path)
{
    static const auto next = nextdefinition::find<int (*)(const char *)>("remove");
    pathOperation(watchedPath(path));
    return next(path);
}

int mkdir(const char *path, mode_t mode)
{
    static const auto next = nextdefinition::find<int (*)(const char *, mode_t)>("mkdir");
    pathOperation(watchedPath(path));
    return next(path, mode);
}

int mkdirat(int folder, const char *path, mode_t mode)
{
    static const auto next = nextdefinition::find<int (*)(int, const char *, mode_t)>("mkdirat");
    pathOperation(watched(folder, path));
    return next(folder, path, mode);
}

int setxattr(const char *path, const char *name, const void *value, size_t size, int flags)
{
    static const auto next =
        nextdefinition::find<int (*)(const char *, const char *, const void *, size_t, int)>("setxattr");
    pathOperation(watchedPath(path));
    return next(path, name, value, size, flags);
}

int lsetxattr(const char *path, const char *name, const void *value, size_t size, int flags)
{
    static const auto next =
        nextdefinition::find<int (*)(const char *, const char *, const void *, size_t, int)>("lsetxattr");
    pathOperation(watchedPath(path));
    return next(path, name, value, size, flags);
}

int fsetxattr(int descriptor, const char *name, const void *value, size_t size, int flags)
{
    static const auto next = nextdefinition::find<int (*)(int, const char *, const void *, size_t, int)>("fsetxattr");
    pathOperation(watchedDescriptor(descriptor));
    return next(descriptor, name, value, size, flags);
}

SLIDOVIA_PASS_ON_DESCRIPTOR_ENDS

// The large-file names are the same calls where files are 64-bit throughout.
static_assert(sizeof(off_t) == sizeof(off64_t));
int open64(const char *path, int flags, ...) __attribute__((alias("open")));
int openat64(int folder, const char *path, int flags, ...) __attribute__((alias("openat")));
int creat64(const char *path, mode_t mode) __attribute__((alias("creat")));
ssize_t pwrite64(int descriptor, const void *buffer, size_t count, off64_t offset) __attribute__((alias("pwrite")));
ssize_t sendfile64(int out, int in, off64_t *offset, size_t count) __attribute__((alias("sendfile")));
int fallocate64(int descriptor, int mode, off64_t offset, off64_t length) __attribute__((alias("fallocate")));
int ftruncate64(int descriptor, off64_t length) __attribute__((alias("ftruncate")));

} // extern "C"

// Our own definitions of the C library's path calls stand in front of it for the whole test program (it
// exports its symbols); each passes the call on to the next definition, a sanitizer's or the C library's.

// Our own definitions of open() and friends cannot live beside the fortified inline wrappers,
#undef _FORTIFY_SOURCE
// nor beside the large-file renames that would give open() the name open64().
#undef _FILE_OFFSET_BITS

#include "FileLookupRecorder.h"

#include "support/NextDefinition.h"

#include <QString>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Read without the lock on every intercepted call, so calls outside a recording cost one atomic
// load. It is constant-initialised, so file calls made before main() already see false.
std::atomic<bool> recording{false};
// Guards `component` and `paths`, and is held whenever `recording` changes. It is not recursive:
// code that holds it must not make an intercepted call while `recording` is true, or note() would
// try to lock it again on the same thread.
std::mutex noted;
std::string component;
// Holds paths exactly as the callers gave them, relative ones included, in the order in which
// note() got the lock. Repeated lookups stay as separate entries, so a test can count them.
std::vector<std::string> paths;

// Whether one of the path's components is the one looked for.
bool names(const char *path)
{
    // A std::string cannot be built from a null pointer, and callers may hand null to the
    // intercepted functions.
    if (!path)
        return false;
    const std::string text(path);
    // Tries each occurrence until one is bounded by slashes or the ends of the text. For "a.jpg"
    // in "/x/aa.jpg/a.jpg" the first hit is at 4, where the preceding letter is an "a", so it is
    // passed over; the next is at 10, follows a slash and ends at 15, the text's length, so the
    // path matches.
    for (std::size_t at = text.find(component); at != std::string::npos; at = text.find(component, at + 1)) {
        const std::size_t end = at + component.size();
        if ((at == 0 || text[at - 1] == '/') && (end == text.size() || text[end] == '/'))
            return true;
    }
    return false;
}

void note(const char *path)
{
    if (!recording.load(std::memory_order_acquire))
        return;
    const std::lock_guard lock(noted);
    // The flag is tested again under the lock because stopRecording() may have run between the
    // first test and the lock. Without this, a late path would land in the list after it was
    // cleared and outside any recording.
    if (recording.load() && names(path))
        paths.emplace_back(path);
}

} // namespace

namespace filelookups {

// Starting again during a recording drops what was noted so far and looks for the new name from
// then on.
void startRecording(const QString &name)
{
    const std::lock_guard lock(noted);
    component = name.toStdString();
    paths.clear();
    // Set last, so a thread that sees true through the acquire load in note() also finds the new
    // component and an emptied list.
    recording.store(true, std::memory_order_release);
}

QStringList stopRecording()
{
    const std::lock_guard lock(noted);
    recording.store(false);
    QStringList answer;
    for (const std::string &path : paths)
        answer << QString::fromStdString(path);
    // Empties the list, so a second stop without a new start returns nothing.
    paths.clear();
    return answer;
}

} // namespace filelookups

// The stand-ins: each notes its path, then calls the definition it stands in front of.
#define SLIDOVIA_PASS_ON(result, name, signature, path, ...)                                                           \
    extern "C" result name signature                                                                                   \
    {                                                                                                                  \
        note(path);                                                                                                    \
        static const auto next = nextdefinition::find<result(*) signature>(#name);                                     \
        return next(__VA_ARGS__);                                                                                      \
    }

// Each line gives the result type, function name, signature, the argument to note, and then the
// arguments passed on. For faccessat that notes `file` and forwards folder, file, mode and flags;
// the folder descriptor is not recorded, so a relative path stays relative. The path is noted
// before the call, so lookups that fail are recorded too. The next definition is found once per
// function, on its first call, and runs last, leaving its result and errno to the caller.
// Interposition goes by symbol name, which is why the variants ending in 64 need entries of their
// own.
SLIDOVIA_PASS_ON(int, access, (const char *file, int mode), file, file, mode)
SLIDOVIA_PASS_ON(int, faccessat, (int folder, const char *file, int mode, int flags), file, folder, file, mode, flags)
SLIDOVIA_PASS_ON(int, stat, (const char *file, struct stat *facts), file, file, facts)
SLIDOVIA_PASS_ON(int, lstat, (const char *file, struct stat *facts), file, file, facts)
SLIDOVIA_PASS_ON(int, stat64, (const char *file, struct stat64 *facts), file, file, facts)
SLIDOVIA_PASS_ON(int, lstat64, (const char *file, struct stat64 *facts), file, file, facts)
SLIDOVIA_PASS_ON(int, fstatat, (int folder, const char *file, struct stat *facts, int flags), file, folder, file, facts,
                 flags)
SLIDOVIA_PASS_ON(int, fstatat64, (int folder, const char *file, struct stat64 *facts, int flags), file, folder, file,
                 facts, flags)
SLIDOVIA_PASS_ON(int, statx, (int folder, const char *file, int flags, unsigned int mask, struct statx *facts), file,
                 folder, file, flags, mask, facts)
SLIDOVIA_PASS_ON(ssize_t, readlink, (const char *file, char *buffer, size_t size), file, file, buffer, size)
SLIDOVIA_PASS_ON(ssize_t, readlinkat, (int folder, const char *file, char *buffer, size_t size), file, folder, file,
                 buffer, size)
SLIDOVIA_PASS_ON(char *, realpath, (const char *file, char *resolved), file, file, resolved)
SLIDOVIA_PASS_ON(DIR *, opendir, (const char *file), file, file)
SLIDOVIA_PASS_ON(FILE *, fopen, (const char *file, const char *mode), file, file, mode)
SLIDOVIA_PASS_ON(FILE *, fopen64, (const char *file, const char *mode), file, file, mode)

#undef SLIDOVIA_PASS_ON

// open() and its kin take the mode only with the flags that create a file.
#define SLIDOVIA_PASS_ON_OPEN(name, signature, path, ...)                                                              \
    extern "C" int name signature                                                                                      \
    {                                                                                                                  \
        mode_t mode = 0;                                                                                               \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                           \
            va_list rest;                                                                                              \
            va_start(rest, flags);                                                                                     \
            mode = va_arg(rest, mode_t);                                                                               \
            va_end(rest);                                                                                              \
        }                                                                                                              \
        note(path);                                                                                                    \
        static const auto next = nextdefinition::find<int (*)(__VA_ARGS__, ...)>(#name);                               \
        return SLIDOVIA_CALL_##name;                                                                                   \
    }

#define SLIDOVIA_CALL_open next(file, flags, mode)
#define SLIDOVIA_CALL_open64 next(file, flags, mode)
#define SLIDOVIA_CALL_openat next(folder, file, flags, mode)
#define SLIDOVIA_CALL_openat64 next(folder, file, flags, mode)
SLIDOVIA_PASS_ON_OPEN(open, (const char *file, int flags, ...), file, const char *, int)
SLIDOVIA_PASS_ON_OPEN(open64, (const char *file, int flags, ...), file, const char *, int)
SLIDOVIA_PASS_ON_OPEN(openat, (int folder, const char *file, int flags, ...), file, int, const char *, int)
SLIDOVIA_PASS_ON_OPEN(openat64, (int folder, const char *file, int flags, ...), file, int, const char *, int)

SLIDOVIA_PASS_ON_DESCRIPTOR_ENDS

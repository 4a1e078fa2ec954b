/*
 * Runs a child program with its standard output on a pipe, collects that output and reaps the
 * process. start() sets the process id and the pipe's read end, which the other methods share.
 * readUntil() and finish() both go through read(), which adds to one growing buffer and closes the
 * pipe at the end of output. finish() and kill() end in wait(), which clears the id so that
 * running() turns false.
 */
#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace testsupport {

std::vector<char *> cStringList(const QStringList &texts, std::vector<QByteArray> &storage)
{
    std::vector<char *> list;
    for (const QString &text : texts) {
        storage.push_back(text.toLocal8Bit());
        list.push_back(storage.back().data());
    }
    list.push_back(nullptr);
    return list;
}

ChildProcess::~ChildProcess()
{
    if (running())
        kill();
    if (m_outputFd >= 0)
        ::close(m_outputFd);
}

bool ChildProcess::start(const QString &program, const QStringList &arguments, const QStringList &environment,
                         const QString &errorLog)
{
    QStringList entries;
    for (char **entry = environ; *entry; ++entry) {
        const QString text = QString::fromLocal8Bit(*entry);
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const QString &given) {
            const qsizetype equals = given.indexOf(u'=');
            // The compared prefix includes the equals sign: a given HOME=/tmp drops the inherited
            // HOME=/root but keeps HOMEPAGE=x. An entry without a name before the sign replaces
            // nothing.
            return equals > 0 && text.startsWith(given.left(equals + 1));
        });
        if (!replaced)
            entries << text;
    }
    entries << environment;
    std::vector<QByteArray> storage;
    // Both lists below share this storage; the extra place is for the program, which precedes the
    // arguments.
    storage.reserve(size_t(entries.size() + arguments.size() + 1));
    std::vector<char *> argv = cStringList(QStringList{program} + arguments, storage);
    std::vector<char *> envp = cStringList(entries, storage);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate loses the close-on-exec flag, so only it survives in the child. With the
    // parent's write end closed below as well, the pipe ends once the child's side is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const QByteArray log = QFile::encodeName(errorLog);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        m_pid = -1;
        ::close(pipeEnds[0]);
        return false;
    }
    m_outputFd = pipeEnds[0];
    return true;
}

QByteArray ChildProcess::readUntil(const QByteArray &text, int milliseconds)
{
    read([&] { return m_output.contains(text); }, milliseconds);
    return m_output;
}

void ChildProcess::read(const std::function<bool()> &done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    char buffer[4096];
    while (m_outputFd >= 0 && !done() && !deadline.hasExpired()) {
        pollfd ready{m_outputFd, POLLIN, 0};
        // A negative timeout would make poll() wait without limit, hence the floor of zero.
        const int polled = ::poll(&ready, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        const ssize_t length = ::read(m_outputFd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        // Zero bytes mean the output has ended; the -1 set here is how finish() tells that from
        // running out of time.
        if (length <= 0) {
            ::close(m_outputFd);
            m_outputFd = -1;
            break;
        }
        m_output.append(buffer, length);
    }
}

int ChildProcess::finish(int milliseconds)
{
    read([] { return false; }, milliseconds);
    if (!running())
        return -1;
    // A pipe still open means the end of the output was not reached, so the child is killed rather
    // than waited for.
    if (m_outputFd >= 0) {
        kill();
        return -1;
    }
    const int status = wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::kill()
{
    if (!running())
        return false;
    ::kill(m_pid, SIGKILL);
    // A child that had already exited by itself yields its own status here, so the answer is then
    // false.
    const int status = wait();
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool ChildProcess::sendSignal(int signal)
{
    return running() && ::kill(m_pid, signal) == 0;
}

int ChildProcess::wait()
{
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the id may be given to another process, so it must not be signalled again.
    m_pid = -1;
    return status;
}

} // namespace testsupport

#pragma once

// A program the tests start as a process of its own, with posix_spawn(), which the thread sanitizer follows
// (QProcess makes its child in a way the sanitizer is told to ignore, which spoils its view of every later
// test). Its standard output comes through a pipe, its standard error goes into a file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// The texts as the null-ended list of C strings that exec and spawn calls take; `storage` keeps the bytes
// and must have room reserved for every text, so that no pointer moves.
std::vector<char *> cStringList(const QStringList &texts, std::vector<QByteArray> &storage);

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    // A child still running is killed.
    ~ChildProcess();

    // Starts `program` with the test's environment, less and then plus the NAME=value entries given.
    bool start(const QString &program, const QStringList &arguments, const QStringList &environment,
               const QString &errorLog);
    bool running() const { return m_pid > 0; }
    // Reads standard output until `text` has come, the output has ended or the time is up; answers what
    // came so far in all.
    QByteArray readUntil(const QByteArray &text, int milliseconds);
    // Reads to the end of the output and waits for the end of the process (killing it once the time is up);
    // answers its exit code, -1 when it did not exit by itself.
    int finish(int milliseconds);
    // Kills the child with SIGKILL and waits for it; answers whether that is how it ended.
    bool kill();
    // Sends the signal to the running child without waiting; answers whether it was sent.
    bool sendSignal(int signal);
    const QByteArray &output() const { return m_output; }

private:
    // Reads standard output until `done` holds for what came, the output has ended or the time is up.
    void read(const std::function<bool()> &done, int milliseconds);
    int wait();

    pid_t m_pid = -1;
    int m_outputFd = -1;
    QByteArray m_output;
};

} // namespace testsupport

#pragma once

#include <QString>
#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace platform {

// A logger with a most detailed level and a list of destinations; any thread may write to it.
//
// The main logger, HVLogger::log(), writes every message it passes to the log file "SlidoviaLog.txt".
// The file lies in QStandardPaths::GenericDataLocation + "/Slidovia" (the XDG data home stands in for
// Application Support), and nothing is written to it before openLogFile() runs.
class HVLogger {
public:
    // The raw values are stored in the preferences ("logLevelGeneral" and its siblings): never renumber.
    // `all` passes every message, also those printed above the verbose level.
    enum class Level : int { error = 0, warning = 1, debug = 2, verbose = 3, all = 4 };
    static constexpr Level allLevels = Level::all;

    struct Location {
        bool shown = false;
        QString file;
        QString function;
        int line = 0;
    };

    // A message text, or a function that builds it only when the level is enabled.
    class Message {
    public:
        Message(const QString &text) : text_(text) {}
        Message(const char *text) : text_(QString::fromUtf8(text)) {}
        template <typename Builder>
        requires std::invocable<Builder &> && std::convertible_to<std::invoke_result_t<Builder &>, QString>
        Message(Builder builder) : builder_(std::move(builder))
        {
        }
        QString text() const { return builder_ ? builder_() : text_; }

    private:
        QString text_;
        std::function<QString()> builder_;
    };

    class Error : public std::runtime_error {
    public:
        enum class Code { cannotCreateFolder, cannotReadFile, cannotWriteFile };
        Error(Code code, const QString &message);
        Code code() const { return code_; }

    private:
        Code code_;
    };

    using Destination = std::function<void(Level level, const QString &message, const Location &location)>;
    using DestinationID = quint64;

    static constexpr qint64 defaultLogFileSizeLimit = 2'000'000;

    explicit HVLogger(Level maxLevel = Level::warning);
    HVLogger(const HVLogger &) = delete;
    HVLogger &operator=(const HVLogger &) = delete;

    // The process-wide main logger; its first destination is the log file. Passes every level at first.
    static HVLogger &log();

    Level maxLevel() const { return static_cast<Level>(maxLevel_.load(std::memory_order_relaxed)); }
    void setMaxLevel(Level level) { maxLevel_.store(static_cast<int>(level), std::memory_order_relaxed); }
    bool passes(Level level) const { return static_cast<int>(level) <= maxLevel_.load(std::memory_order_relaxed); }

    static std::optional<Level> levelFromRaw(int raw);
    static QString toString(Level level);

    DestinationID addDestination(Destination destination);
    void removeDestination(DestinationID id);

    // A destination that hands each message on to `target` at the same level, forced past the target's
    // own level, without location and with `function` as the source's name.
    static Destination forwardingTo(HVLogger &target, const QString &function);

    // `force` writes the message whatever this logger's level is.
    void print(Level level, bool force, bool showLocation, const QString &file, const QString &function, int line,
               const Message &message);

    void error(const Message &message, bool showLocation = false,
               std::source_location where = std::source_location::current());
    void warning(const Message &message, bool showLocation = false,
                 std::source_location where = std::source_location::current());
    void debug(const Message &message, bool showLocation = false,
               std::source_location where = std::source_location::current());
    void verbose(const Message &message, bool showLocation = false,
                 std::source_location where = std::source_location::current());

    // The log file of the main logger. Changing the path closes an open file.
    static QString defaultLogFilePath();
    static QString logFilePath();
    static void setLogFilePath(const QString &path);
    // Cuts the file to its newest `sizeLimit` bytes (whole lines) and opens it for appending.
    static void openLogFile(qint64 sizeLimit = defaultLogFileSizeLimit);
    static void closeLogFile();
    static bool isLogFileOpen();
    static void clearLogFile();
    // Hands the log file to `send` (its path, its contents so far and a line naming the program) to be sent
    // somewhere; throws Error with cannotReadFile when there is no log file to send.
    using SendHandler = std::function<void(const QString &path, const QByteArray &data, const QString &text)>;
    static void sendLogFile(const SendHandler &send);

private:
    void printAt(Level level, bool showLocation, const std::source_location &where, const Message &message);

    std::atomic<int> maxLevel_;
    mutable std::mutex destinationsMutex_;
    // Copied on write, so that printing runs the destinations without holding the lock.
    std::shared_ptr<const std::vector<std::pair<DestinationID, Destination>>> destinations_;
    DestinationID nextDestinationID_ = 1;
};

} // namespace platform

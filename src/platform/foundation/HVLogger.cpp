/*
 * Filters messages by level and hands those that pass to a list of destinations; on the main
 * logger the first one appends to a log file. The level methods go through printAt to print, which
 * builds the text once and calls the destinations outside the lock. The file sits behind its own
 * mutex in one shared object, and the static file methods act on that object. Lines logged while
 * the file is closed are dropped, so openLogFile has to run before anything is kept.
 */
#include "HVLogger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

// The log file shared by every writer of the main logger.
class LogFile {
public:
    static LogFile &shared()
    {
        static LogFile *file = new LogFile; // never destroyed: threads may log while the process exits
        return *file;
    }

    QString path()
    {
        std::lock_guard lock(mutex_);
        return path_;
    }

    // An open file is closed and not reopened, so lines are dropped until the next open().
    void setPath(const QString &path)
    {
        std::lock_guard lock(mutex_);
        file_.close();
        path_ = path;
    }

    void open(qint64 sizeLimit)
    {
        std::lock_guard lock(mutex_);
        // Closed first, so that the file stays closed when a later step throws, and so that no old
        // handle goes on writing to a file that keepNewest has replaced.
        file_.close();
        const QFileInfo info(path_);
        if (!QDir().mkpath(info.absolutePath()))
            throw HVLogger::Error(HVLogger::Error::Code::cannotCreateFolder,
                                  QStringLiteral("cannot create the folder of the log file ") + path_);
        if (info.exists() && info.size() > sizeLimit)
            keepNewest(sizeLimit);
        file_.setFileName(path_);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            throw HVLogger::Error(HVLogger::Error::Code::cannotWriteFile,
                                  QStringLiteral("cannot open the log file ") + path_ + ": " + file_.errorString());
    }

    void close()
    {
        std::lock_guard lock(mutex_);
        file_.close();
    }

    bool isOpen()
    {
        std::lock_guard lock(mutex_);
        return file_.isOpen();
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        // An open file is emptied through its own handle, so logging goes on in it; append mode
        // puts the next line at the new end.
        if (file_.isOpen()) {
            if (!file_.resize(0))
                throw HVLogger::Error(HVLogger::Error::Code::cannotWriteFile,
                                      QStringLiteral("cannot clear the log file ") + path_ + ": " +
                                          file_.errorString());
            return;
        }
        // A closed file is emptied by its path, and one that does not exist already counts as
        // cleared.
        QFile file(path_);
        if (file.exists() && !file.resize(0))
            throw HVLogger::Error(HVLogger::Error::Code::cannotWriteFile,
                                  QStringLiteral("cannot clear the log file ") + path_ + ": " + file.errorString());
    }

    void write(const QByteArray &line)
    {
        std::lock_guard lock(mutex_);
        if (!file_.isOpen())
            return;
        file_.write(line);
        // Hands each line to the system at once, so that a crash does not lose lines still in Qt's
        // buffer.
        file_.flush();
    }

private:
    LogFile() : path_(HVLogger::defaultLogFilePath()) {}

    // Keeps the newest part, starting at a line start so that no half line or half character remains.
    void keepNewest(qint64 sizeLimit)
    {
        QFile old(path_);
        if (!old.open(QIODevice::ReadOnly))
            throw HVLogger::Error(HVLogger::Error::Code::cannotReadFile,
                                  QStringLiteral("cannot read the log file ") + path_ + ": " + old.errorString());
        QByteArray kept;
        if (sizeLimit > 0) {
            // open() has checked that the file is larger than the limit, so start is at least 1
            // and start - 1 is a valid position. With 10 bytes and a limit of 4, start is 6: byte
            // 5 shows whether a line ends there, then bytes 6 to 9 are read. If byte 5 is no
            // newline, the text up to the first newline among them goes too.
            const qint64 start = old.size() - sizeLimit;
            old.seek(start - 1);
            const bool atLineStart = old.read(1) == "\n";
            kept = old.read(sizeLimit);
            if (!atLineStart) {
                const qsizetype newline = kept.indexOf('\n');
                if (newline >= 0)
                    kept.remove(0, newline + 1);
            }
        }
        old.close();
        // QSaveFile writes a temporary file and puts it in place on commit(), so a failed cut
        // leaves the old log as it was.
        QSaveFile cut(path_);
        if (!cut.open(QIODevice::WriteOnly) || cut.write(kept) != kept.size() || !cut.commit())
            throw HVLogger::Error(HVLogger::Error::Code::cannotWriteFile,
                                  QStringLiteral("cannot cut the log file ") + path_ + ": " + cut.errorString());
    }

    std::mutex mutex_;
    QString path_;
    QFile file_;
};

QByteArray logLine(HVLogger::Level level, const QString &message, const HVLogger::Location &location)
{
    QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + ' ' + HVLogger::toString(level) + ' ';
    if (location.shown)
        line +=
            QFileInfo(location.file).fileName() + ':' + QString::number(location.line) + ' ' + location.function + ": ";
    line += message;
    line += '\n';
    return line.toUtf8();
}

} // namespace

HVLogger::Error::Error(Code code, const QString &message) : std::runtime_error(message.toStdString()), code_(code)
{
}

HVLogger::HVLogger(Level maxLevel)
    : maxLevel_(static_cast<int>(maxLevel)),
      destinations_(std::make_shared<const std::vector<std::pair<DestinationID, Destination>>>())
{
}

HVLogger &HVLogger::log()
{
    // A local static is initialised once even when several threads arrive first, so the file
    // destination is added exactly once.
    static HVLogger *main = [] {
        auto *logger = new HVLogger(allLevels); // never destroyed: threads may log while the process exits
        logger->addDestination([](Level level, const QString &message, const Location &location) {
            LogFile::shared().write(logLine(level, message, location));
        });
        return logger;
    }();
    return *main;
}

// Turns a stored number back into a level: 0 to 4 give one, -1 and 5 give nullopt.
std::optional<HVLogger::Level> HVLogger::levelFromRaw(int raw)
{
    if (raw < static_cast<int>(Level::error) || raw > static_cast<int>(Level::all))
        return std::nullopt;
    return static_cast<Level>(raw);
}

QString HVLogger::toString(Level level)
{
    switch (level) {
    case Level::error:
        return QStringLiteral("ERROR");
    case Level::warning:
        return QStringLiteral("WARNING");
    case Level::debug:
        return QStringLiteral("DEBUG");
    case Level::verbose:
        return QStringLiteral("VERBOSE");
    case Level::all:
        return QStringLiteral("ALL");
    }
    // Reached only by a number cast to Level that matches no name. With no default case above, the
    // compiler can warn when a level is added.
    return QString();
}

// Changes a copy and swaps it in, so a print() already running keeps its own list and does not see
// the new destination. The ids count up and are not handed out again after a removal.
HVLogger::DestinationID HVLogger::addDestination(Destination destination)
{
    std::lock_guard lock(destinationsMutex_);
    auto destinations = std::make_shared<std::vector<std::pair<DestinationID, Destination>>>(*destinations_);
    const DestinationID id = nextDestinationID_++;
    destinations->emplace_back(id, std::move(destination));
    destinations_ = std::move(destinations);
    return id;
}

// An unknown id removes nothing. A print() that took its list earlier may still call the
// destination after this returns, so whatever the destination refers to must live on until then.
void HVLogger::removeDestination(DestinationID id)
{
    std::lock_guard lock(destinationsMutex_);
    auto destinations = std::make_shared<std::vector<std::pair<DestinationID, Destination>>>(*destinations_);
    std::erase_if(*destinations, [id](const auto &entry) { return entry.first == id; });
    destinations_ = std::move(destinations);
}

// The target is held by reference and must outlive the returned destination.
HVLogger::Destination HVLogger::forwardingTo(HVLogger &target, const QString &function)
{
    return [&target, function](Level level, const QString &message, const Location &) {
        target.print(level, true, false, QString(), function, 0, message);
    };
}

void HVLogger::print(Level level, bool force, bool showLocation, const QString &file, const QString &function, int line,
                     const Message &message)
{
    if (!force && !passes(level))
        return;
    std::shared_ptr<const std::vector<std::pair<DestinationID, Destination>>> destinations;
    {
        // The lock covers only the copy of the pointer, which keeps this list alive for the loop.
        // A destination may therefore add or remove destinations without a deadlock.
        std::lock_guard lock(destinationsMutex_);
        destinations = destinations_;
    }
    if (destinations->empty())
        return;
    // Built once for all destinations, and only after the level and the empty list have been
    // tested, so a builder does not run for a message that goes nowhere.
    const QString text = message.text();
    const Location location{showLocation, file, function, line};
    for (const auto &[id, destination] : *destinations)
        destination(level, text, location);
}

void HVLogger::printAt(Level level, bool showLocation, const std::source_location &where, const Message &message)
{
    // Tested here as well as in print(), so that a dropped message does not pay for converting the
    // file and function names. With a maximum of warning (1), error (0) and warning (1) go on and
    // debug (2) stops.
    if (!passes(level))
        return;
    print(level, false, showLocation, QString::fromUtf8(where.file_name()), QString::fromUtf8(where.function_name()),
          static_cast<int>(where.line()), message);
}

void HVLogger::error(const Message &message, bool showLocation, std::source_location where)
{
    printAt(Level::error, showLocation, where, message);
}

void HVLogger::warning(const Message &message, bool showLocation, std::source_location where)
{
    printAt(Level::warning, showLocation, where, message);
}

void HVLogger::debug(const Message &message, bool showLocation, std::source_location where)
{
    printAt(Level::debug, showLocation, where, message);
}

void HVLogger::verbose(const Message &message, bool showLocation, std::source_location where)
{
    printAt(Level::verbose, showLocation, where, message);
}

QString HVLogger::defaultLogFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Slidovia/SlidoviaLog.txt");
}

QString HVLogger::logFilePath()
{
    return LogFile::shared().path();
}

void HVLogger::setLogFilePath(const QString &path)
{
    LogFile::shared().setPath(path);
}

void HVLogger::openLogFile(qint64 sizeLimit)
{
    LogFile::shared().open(sizeLimit);
}

void HVLogger::closeLogFile()
{
    LogFile::shared().close();
}

bool HVLogger::isLogFileOpen()
{
    return LogFile::shared().isOpen();
}

void HVLogger::clearLogFile()
{
    LogFile::shared().clear();
}

void HVLogger::sendLogFile(const SendHandler &send)
{
    const QString path = logFilePath();
    // Reads through a handle of its own, so the log can stay open for writing meanwhile.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw Error(Error::Code::cannotReadFile,
                    QStringLiteral("cannot read the log file ") + path + ": " +
                        (path.isEmpty() ? QStringLiteral("no log file") : file.errorString()));
    const QByteArray data = file.read(defaultLogFileSizeLimit);
    if (send)
        send(path, data, QCoreApplication::applicationName() + QStringLiteral(" log file"));
}

} // namespace platform

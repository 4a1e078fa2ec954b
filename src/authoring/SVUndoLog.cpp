/*
 * Captures call stacks as bare addresses, turns them into text on demand, and converts the step
 * log to and from versioned JSON. Writing walks the steps and nests groups one level deep. Reading
 * checks size, encoding and JSON syntax first, then hands the root object to a Reader that
 * validates record by record and throws at the first fault, so a caller gets a whole log or none.
 * Both directions share one table of kind names.
 */
#include "SVUndoLog.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>
#include <array>
#include <cmath>
#include <dlfcn.h>
#include <execinfo.h>
#include <limits>

// Holds return addresses from a capture or finished lines from a file. Copies of a call stack
// share one State, so lines made through one copy serve the others too.
struct SVUndoCallStack::State {
    std::vector<void *> frames;
    mutable std::optional<QStringList> lines;
};

SVUndoCallStack::SVUndoCallStack(QStringList lines)
{
    // An empty list leaves the state null, so isEmpty() holds and a later write omits the stack.
    if (lines.isEmpty())
        return;
    m_state = std::make_shared<State>();
    m_state->lines = std::move(lines);
}

SVUndoCallStack SVUndoCallStack::capture(int skip)
{
    constexpr int maxFrames = 48;
    std::array<void *, maxFrames> frames{};
    const int count = backtrace(frames.data(), maxFrames);
    SVUndoCallStack stack;
    // Frame 0 is capture() itself, hence the extra one: with skip 1 and 30 frames, frames 0 and 1
    // go and 28 remain. Of a stack deeper than maxFrames the outermost frames are missing.
    const int first = std::min(count, skip + 1); // this function's frame too
    if (first >= count)
        return stack;
    stack.m_state = std::make_shared<State>();
    stack.m_state->frames.assign(frames.begin() + first, frames.begin() + count);
    return stack;
}

bool SVUndoCallStack::isEmpty() const
{
    return !m_state;
}

const QStringList &SVUndoCallStack::lines() const
{
    static const QStringList none;
    if (!m_state)
        return none;
    // The symbol lookup runs once; later calls return the stored list. The returned reference
    // lives only as long as some copy holds the state.
    if (!m_state->lines) {
        QStringList lines;
        int number = 0;
        for (void *frame : m_state->frames) {
            Dl_info info{};
            const auto address = reinterpret_cast<quintptr>(frame);
            QString image = QStringLiteral("???");
            QString symbol;
            quintptr offset = 0;
            if (dladdr(frame, &info) != 0) {
                if (info.dli_fname)
                    image = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
                if (info.dli_sname && info.dli_saddr) {
                    symbol = QString::fromLatin1(info.dli_sname);
                    // The offset is printed in decimal: address 0x1050 in a symbol that starts at
                    // 0x1000 gives "+ 80".
                    offset = address - reinterpret_cast<quintptr>(info.dli_saddr);
                } else if (info.dli_fbase) {
                    // Not exported: the address inside the image, for the debugger or addr2line.
                    symbol = QStringLiteral("0x%1").arg(address - reinterpret_cast<quintptr>(info.dli_fbase), 0, 16);
                }
            }
            if (symbol.isEmpty())
                symbol = QStringLiteral("0x%1").arg(address, 0, 16);
            // Negative widths align to the left, so number and image form columns; the address is
            // filled with zeros to 16 hex digits.
            lines << QStringLiteral("%1 %2 0x%3 %4 + %5")
                         .arg(number++, -3)
                         .arg(image, -34)
                         .arg(address, 16, 16, QLatin1Char('0'))
                         .arg(symbol)
                         .arg(offset);
        }
        m_state->lines = std::move(lines);
    }
    return *m_state->lines;
}

namespace undologfile {

namespace {

// Written into each log and compared on reading, so changing it makes files already saved
// unreadable.
const QString formatName = QStringLiteral("slidovia-undolog");

struct KindName {
    SVUndoLogKind kind;
    const char *name;
};
// These names are part of the file form: renaming one breaks saved logs. A new kind needs a row
// here, or kindName() writes it as "step".
constexpr KindName kindNames[] = {
    {SVUndoLogKind::step, "step"},       {SVUndoLogKind::group, "group"}, {SVUndoLogKind::marker, "marker"},
    {SVUndoLogKind::warning, "warning"}, {SVUndoLogKind::error, "error"}, {SVUndoLogKind::hidden, "hidden"},
};

// Inner steps are written with topLevel false, which ends the recursion after one level, the depth
// that Reader accepts.
QJsonObject stepObject(const SVUndoLogStep &step, bool topLevel)
{
    QJsonObject object{{QStringLiteral("id"), step.id},
                       {QStringLiteral("kind"), kindName(step.kind)},
                       {QStringLiteral("message"), step.message}};
    // Asking for the trace resolves the captured addresses, so the first write of a log pays for
    // the symbol lookup of its stacks. An empty stack leaves out the key.
    if (step.hasStackTrace())
        object.insert(QStringLiteral("stackTrace"), QJsonArray::fromStringList(step.stackTrace()));
    if (step.group && topLevel) {
        QJsonObject group{{QStringLiteral("kind"), kindName(step.group->kind)}};
        if (step.group->name)
            group.insert(QStringLiteral("name"), *step.group->name);
        QJsonArray steps;
        for (const SVUndoLogStep &inner : step.group->steps)
            steps.append(stepObject(inner, false));
        group.insert(QStringLiteral("steps"), steps);
        object.insert(QStringLiteral("group"), group);
    }
    return object;
}

// Serves one file: the step count and the set of used numbers run on across top-level and inner
// steps, so both the limit and the uniqueness hold for the whole log.
class Reader {
public:
    SVUndoLogSteps read(const QJsonObject &root)
    {
        // The format comes before the version, so that a foreign JSON file is not reported as a
        // wrong version. A missing key reads as an empty string and fails here too.
        const QJsonValue format = root.value(QStringLiteral("format"));
        if (format.toString() != formatName)
            fail(QStringLiteral("it is not an undo log"));
        const QJsonValue fileVersion = root.value(QStringLiteral("version"));
        if (!fileVersion.isDouble())
            fail(QStringLiteral("it has no version"));
        // Compared as a double, so that version 1.5 is refused instead of being cut to 1.
        if (fileVersion.toDouble() != version)
            fail(QStringLiteral("it is of version %1, and this program reads version %2")
                     .arg(fileVersion.toDouble())
                     .arg(version));
        SVUndoLogSteps steps;
        for (const QJsonValue &value : array(root, QStringLiteral("steps"), QStringLiteral("the log")))
            steps.push_back(step(value, true));
        return steps;
    }

    [[noreturn]] static void fail(const QString &reason) { throw SVUndoLogFormatError(reason); }

private:
    static QJsonArray array(const QJsonObject &object, const QString &key, const QString &owner)
    {
        const QJsonValue value = object.value(key);
        if (!value.isArray())
            fail(QStringLiteral("%1 has no list “%2”").arg(owner, key));
        return value.toArray();
    }

    static QString text(const QJsonValue &value, const QString &what)
    {
        if (!value.isString())
            fail(QStringLiteral("%1 is not a text").arg(what));
        QString string = value.toString();
        if (string.size() > maxTextLength)
            fail(QStringLiteral("%1 is longer than %2 characters").arg(what).arg(maxTextLength));
        return string;
    }

    static SVUndoLogKind kind(const QJsonValue &value, const QString &owner)
    {
        const QString name = text(value, QStringLiteral("the kind of %1").arg(owner));
        for (const KindName &known : kindNames)
            if (name == QLatin1String(known.name))
                return known.kind;
        // The name may be as long as maxTextLength allows; the message quotes its first 40
        // characters.
        fail(QStringLiteral("%1 is of an unknown kind “%2”").arg(owner, name.left(40)));
    }

    SVUndoLogStep step(const QJsonValue &value, bool topLevel)
    {
        // Counts in file order, a group before its inner steps: a leading group of two steps takes
        // 1, 2 and 3. Error messages name a step by this count, since its id may be what is wrong.
        if (++m_count > maxSteps)
            fail(QStringLiteral("it holds more than %1 steps").arg(maxSteps));
        if (!value.isObject())
            fail(QStringLiteral("step %1 is not a record").arg(m_count));
        const QJsonObject object = value.toObject();
        const QString owner = QStringLiteral("step %1").arg(m_count);
        SVUndoLogStep entry;
        const double id = object.value(QStringLiteral("id")).toDouble(-1);
        // A missing or non-numeric id arrives as -1 and fails. The range must be checked before
        // the cast, because converting a double beyond int is undefined; the floor test refuses
        // 2.5.
        if (!(id >= 1 && id <= std::numeric_limits<int>::max() && std::floor(id) == id))
            fail(QStringLiteral("%1 has no number").arg(owner));
        entry.id = static_cast<int>(id);
        if (m_ids.contains(entry.id))
            fail(QStringLiteral("number %1 is used twice").arg(entry.id));
        m_ids.insert(entry.id);
        entry.kind = kind(object.value(QStringLiteral("kind")), owner);
        entry.message = text(object.value(QStringLiteral("message")), QStringLiteral("the message of %1").arg(owner));
        if (object.contains(QStringLiteral("stackTrace"))) {
            const QJsonArray lines = array(object, QStringLiteral("stackTrace"), owner);
            if (lines.size() > maxStackLines)
                fail(QStringLiteral("the call stack of %1 has more than %2 lines").arg(owner).arg(maxStackLines));
            QStringList stack;
            for (const QJsonValue &line : lines)
                stack << text(line, QStringLiteral("a line of the call stack of %1").arg(owner));
            entry.stack = SVUndoCallStack(stack);
        }
        const bool hasGroup = object.contains(QStringLiteral("group"));
        // The kind and the "group" key must agree. A hidden group passes, because hiding changes
        // the kind inside the group record and leaves its entry at kind group.
        if (hasGroup != (entry.kind == SVUndoLogKind::group))
            fail(QStringLiteral("%1 is a group without its steps, or has steps without being a group").arg(owner));
        if (hasGroup) {
            // Refusing nested groups also keeps the recursion of step() at two levels, whatever
            // the file holds.
            if (!topLevel)
                fail(QStringLiteral("%1 is a group inside a group").arg(owner));
            const QJsonValue groupValue = object.value(QStringLiteral("group"));
            if (!groupValue.isObject())
                fail(QStringLiteral("the group of %1 is not a record").arg(owner));
            const QJsonObject groupObject = groupValue.toObject();
            auto group = std::make_shared<SVUndoLogGroup>();
            if (groupObject.contains(QStringLiteral("name")))
                group->name =
                    text(groupObject.value(QStringLiteral("name")), QStringLiteral("the group name of %1").arg(owner));
            group->kind = kind(groupObject.value(QStringLiteral("kind")), QStringLiteral("the group of %1").arg(owner));
            for (const QJsonValue &inner :
                 array(groupObject, QStringLiteral("steps"), QStringLiteral("the group of %1").arg(owner)))
                group->steps.push_back(step(inner, false));
            entry.group = std::move(group);
        }
        return entry;
    }

    int m_count = 0;
    QSet<int> m_ids;
};

} // namespace

QString kindName(SVUndoLogKind kind)
{
    for (const KindName &known : kindNames)
        if (known.kind == kind)
            return QString::fromLatin1(known.name);
    return QStringLiteral("step");
}

QByteArray write(const SVUndoLogSteps &steps)
{
    QJsonArray list;
    for (const SVUndoLogStep &step : steps)
        list.append(stepObject(step, true));
    const QJsonObject root{
        {QStringLiteral("format"), formatName}, {QStringLiteral("version"), version}, {QStringLiteral("steps"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

SVUndoLogSteps read(const QByteArray &bytes)
{
    // Comes first, so that an oversized input is neither decoded nor parsed.
    if (bytes.size() > maxFileSize)
        Reader::fail(QStringLiteral("it is larger than %1 MB").arg(maxFileSize / (1024 * 1024)));
    // The decoding serves only to find invalid bytes; its text is dropped and the parser gets the
    // bytes. Stateless makes a sequence cut off at the end an error instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString checked = utf8.decode(bytes);
    Q_UNUSED(checked)
    if (utf8.hasError())
        Reader::fail(QStringLiteral("it is not UTF-8 text"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        Reader::fail(QStringLiteral("it is not JSON (%1 at offset %2)").arg(error.errorString()).arg(error.offset));
    // A top-level array is valid JSON too, but cannot carry format and version.
    if (!document.isObject())
        Reader::fail(QStringLiteral("it is not an undo log"));
    return Reader().read(document.object());
}

} // namespace undologfile

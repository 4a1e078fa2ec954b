#include "UserDefaults.h"

#include "ValueHelpers.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

struct UserDefaults::Observation::Observers {
    std::mutex mutex;
    quint64 nextID = 1;
    std::map<quint64, std::pair<QString, Observer>> entries;
};

namespace {

// The settings file: one "key=value" line per value, with the value written so that it reads back typed.

const QByteArray byteArrayTag = "@ByteArray(";
const QByteArray variantTag = "@Variant(";

bool isIntegral(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    case QMetaType::ULongLong:
        return value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

bool isReal(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
}

// Whether the value can go into the file: Qt can stream it, and so can every element it holds.
bool isStorable(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
        return std::ranges::all_of(value.toList(), isStorable);
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), isStorable);
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        return std::all_of(hash.cbegin(), hash.cend(), isStorable);
    }
    default:
        return value.isValid() && value.metaType().hasRegisteredDataStreamOperators();
    }
}

QByteArray streamed(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << value;
    return bytes;
}

// Whether the value goes into the file as Qt's stream form ("@Variant(...)").
bool isInVariantForm(const QVariant &value)
{
    const int type = value.metaType().id();
    return type != QMetaType::QString && type != QMetaType::Bool && !isIntegral(value) && type != QMetaType::Double &&
           type != QMetaType::QByteArray;
}

QByteArray encodeValue(const QVariant &value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QString) {
        const QByteArray json = QJsonDocument(QJsonArray{value.toString()}).toJson(QJsonDocument::Compact);
        return json.mid(1, json.size() - 2); // the quoted text inside [ ]
    }
    if (type == QMetaType::Bool)
        return QByteArray(value.toBool() ? "true" : "false");
    if (isIntegral(value))
        return QByteArray::number(value.toLongLong());
    if (type == QMetaType::Double) {
        QByteArray text = shortestString(value.toDouble()).toLatin1();
        // Keeps 1.0 apart from the integer 1.
        if (!text.contains('.') && !text.contains('e') && !text.contains('n'))
            text += ".0";
        return text;
    }
    if (type == QMetaType::QByteArray)
        return byteArrayTag + value.toByteArray().toBase64() + ')';
    return variantTag + streamed(value).toBase64() + ')';
}

// The base64 inside "tag(...)"; none for another form, or when more than `limit` bytes would come out.
std::optional<QByteArray> tagged(QByteArrayView text, const QByteArray &tag,
                                 qsizetype limit = std::numeric_limits<qsizetype>::max())
{
    if (!text.startsWith(tag) || !text.endsWith(')'))
        return std::nullopt;
    const QByteArrayView base64 = text.sliced(tag.size(), text.size() - tag.size() - 1);
    if (base64.size() / 4 * 3 > limit)
        return std::nullopt;
    // Decoded from the line in place: a long line is not copied first.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(base64.data(), base64.size()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() > limit)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// Reads a typed value's stream form (Qt's own, written by QDataStream << QVariant) with bounds. Qt's reader
// recurses once per level of nesting, without a limit, and reserves whatever a list's count claims; so the
// lists and maps are read here, a level at a time up to maximumNesting, and only the leaves go to Qt, and
// only of types that hold no further values.
class TypedValueReader {
public:
    explicit TypedValueReader(const QByteArray &bytes) : m_stream(bytes) { m_stream.setVersion(QDataStream::Qt_6_0); }

    std::optional<QVariant> read()
    {
        QVariant value;
        if (!readValue(0, value) || m_stream.status() != QDataStream::Ok || !value.isValid())
            return std::nullopt;
        return value;
    }

private:
    static bool isPlainLeaf(int type)
    {
        switch (type) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::QChar:
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
        case QMetaType::QUrl:
        case QMetaType::QUuid:
        case QMetaType::QPoint:
        case QMetaType::QPointF:
        case QMetaType::QSize:
        case QMetaType::QSizeF:
        case QMetaType::QRect:
        case QMetaType::QRectF:
        case QMetaType::QLine:
        case QMetaType::QLineF:
        case QMetaType::QColor:
            return true;
        default:
            return false;
        }
    }

    bool ok() const { return m_stream.status() == QDataStream::Ok; }

    // Counts are not trusted: every element takes bytes of its own, so a false count runs out of stream.
    template <class Element, class Container> bool readSequence(Container &into)
    {
        quint32 count = 0;
        m_stream >> count;
        for (quint32 i = 0; i < count && ok(); ++i) {
            Element element;
            m_stream >> element;
            into.append(std::move(element));
        }
        return ok();
    }

    template <class Map> bool readMap(int depth, Map &into)
    {
        quint32 count = 0;
        m_stream >> count;
        for (quint32 i = 0; i < count && ok(); ++i) {
            QString key;
            QVariant element;
            m_stream >> key;
            if (!ok() || !readValue(depth + 1, element))
                return false;
            into.insert(key, element);
        }
        return ok();
    }

    bool readValue(int depth, QVariant &into)
    {
        quint32 type = 0;
        qint8 isNull = 0;
        m_stream >> type >> isNull;
        if (!ok())
            return false;
        const bool container =
            type == QMetaType::QVariantList || type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
        if (container && depth >= UserDefaults::maximumNesting)
            return false;
        switch (type) {
        case QMetaType::UnknownType:
            // As Qt writes an invalid value inside a list.
            into = QVariant();
            return true;
        case QMetaType::QVariantList: {
            QVariantList list;
            quint32 count = 0;
            m_stream >> count;
            for (quint32 i = 0; i < count && ok(); ++i) {
                QVariant element;
                if (!readValue(depth + 1, element))
                    return false;
                list.append(std::move(element));
            }
            into = std::move(list);
            return ok();
        }
        case QMetaType::QVariantMap: {
            QVariantMap map;
            if (!readMap(depth, map))
                return false;
            into = std::move(map);
            return true;
        }
        case QMetaType::QVariantHash: {
            QVariantHash hash;
            if (!readMap(depth, hash))
                return false;
            into = std::move(hash);
            return true;
        }
        case QMetaType::QStringList: {
            QStringList list;
            if (!readSequence<QString>(list))
                return false;
            into = std::move(list);
            return true;
        }
        case QMetaType::QByteArrayList: {
            QByteArrayList list;
            if (!readSequence<QByteArray>(list))
                return false;
            into = QVariant::fromValue(std::move(list));
            return true;
        }
        default: {
            if (!isPlainLeaf(int(type)))
                return false;
            const QMetaType metaType{int(type)};
            if (!metaType.isValid() || !metaType.hasRegisteredDataStreamOperators())
                return false;
            QVariant leaf(metaType);
            if (!metaType.load(m_stream, leaf.data()))
                return false;
            into = std::move(leaf);
            return ok();
        }
        }
    }

    QDataStream m_stream;
};

std::optional<QVariant> decodeVariantForm(const QByteArray &bytes)
{
    if (bytes.size() > UserDefaults::maximumTypedValueBytes)
        return std::nullopt;
    return TypedValueReader(bytes).read();
}

// Longer texts are no numbers of ours, and are not converted to be tried as one.
constexpr qsizetype longestNumberText = 400;

std::optional<QVariant> decodeTyped(QByteArrayView text)
{
    if (text.startsWith('"')) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson('[' + text.toByteArray() + ']', &error);
        if (error.error != QJsonParseError::NoError || document.array().size() != 1 ||
            !document.array().at(0).isString())
            return std::nullopt;
        return document.array().at(0).toString();
    }
    if (text == "true" || text == "false")
        return text == "true";
    if (const auto bytes = tagged(text, byteArrayTag))
        return *bytes;
    if (text.startsWith(variantTag)) {
        const auto bytes = tagged(text, variantTag, UserDefaults::maximumTypedValueBytes);
        return bytes ? decodeVariantForm(*bytes) : std::nullopt;
    }
    if (text.size() > longestNumberText)
        return std::nullopt;
    qint64 integer = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), integer);
    if (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size())
        return integer;
    if (const auto real = doubleFromString(QString::fromLatin1(text)))
        return *real;
    return std::nullopt;
}

bool readTypedIni(QIODevice &device, QSettings::SettingsMap &map)
{
    // Lines are looked at where they lie in the file's bytes; only what a value becomes is made anew.
    const QByteArray contents = device.readAll();
    QByteArrayView rest(contents);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = (end < 0 ? rest : rest.first(end)).trimmed();
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        const qsizetype equals = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';') || line.startsWith('[') || equals <= 0)
            continue;
        const QString key =
            QString::fromUtf8(QByteArray::fromPercentEncoding(line.first(equals).trimmed().toByteArray()));
        const QByteArrayView text = line.sliced(equals + 1).trimmed();
        // A value in no form of ours (written by hand, damaged, or beyond the bounds) is kept as the text it is.
        map.insert(key, decodeTyped(text).value_or(QVariant(QString::fromUtf8(text))));
    }
    return true;
}

bool writeTypedIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (device.write(QUrl::toPercentEncoding(it.key()) + '=' + encodeValue(*it) + '\n') < 0)
            return false;
    }
    return true;
}

QSettings::Format typedIniFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), readTypedIni, writeTypedIni, Qt::CaseSensitive);
    return format;
}

std::optional<double> realFromText(const QString &text)
{
    return doubleFromString(QStringView(text).trimmed());
}

} // namespace

UserDefaults::Error::Error(Code code, const QString &message) : std::runtime_error(message.toStdString()), code_(code)
{
}

UserDefaults::Observation::Observation(std::weak_ptr<Observers> observers, quint64 id)
    : observers_(std::move(observers)), id_(id)
{
}

UserDefaults::Observation::Observation(Observation &&other) noexcept
    : observers_(std::move(other.observers_)), id_(std::exchange(other.id_, 0))
{
}

UserDefaults::Observation &UserDefaults::Observation::operator=(Observation &&other) noexcept
{
    if (this != &other) {
        cancel();
        observers_ = std::move(other.observers_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

UserDefaults::Observation::~Observation()
{
    cancel();
}

void UserDefaults::Observation::cancel()
{
    if (const auto observers = observers_.lock()) {
        std::lock_guard lock(observers->mutex);
        observers->entries.erase(id_);
    }
    observers_.reset();
    id_ = 0;
}

UserDefaults::UserDefaults() : UserDefaults(defaultFilePath())
{
}

UserDefaults::UserDefaults(const QString &filePath)
    : settings_(std::make_unique<QSettings>(filePath, typedIniFormat())),
      observers_(std::make_shared<Observation::Observers>())
{
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Slidovia/Slidovia.ini");
}

QString UserDefaults::filePath() const
{
    std::lock_guard lock(mutex_);
    return settings_->fileName();
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QVariantMap oldValues;
    {
        std::lock_guard lock(mutex_);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
            oldValues.insert(it.key(), valueLocked(it.key()));
            registered_.insert(it.key(), *it);
        }
    }
    notifyChanges(defaults.keys(), oldValues);
}

void UserDefaults::registerDefaults(const PreferenceTable &table)
{
    {
        std::lock_guard lock(mutex_);
        std::map<QString, TableKey> keys = tableKeys_;
        QStringList declared;
        for (const PreferenceRow &row : table.rows()) {
            if (declared.contains(row.key))
                throw Error(Error::Code::duplicateKey,
                            QStringLiteral("the preferences \"%1\" declare \"%2\" twice").arg(table.name(), row.key));
            declared.append(row.key);
            const auto [owner, isNew] = keys.emplace(row.key, TableKey{&table, table.name()});
            if (!isNew && owner->second.table != &table)
                throw Error(Error::Code::duplicateKey,
                            QStringLiteral("the preferences \"%1\" declare \"%2\", which \"%3\" declare already")
                                .arg(table.name(), row.key, owner->second.tableName));
        }
        tableKeys_ = std::move(keys);
    }
    registerDefaults(table.registeredDefaults());
}

QVariantMap UserDefaults::registeredDefaults() const
{
    std::lock_guard lock(mutex_);
    return registered_;
}

QVariant UserDefaults::value(const QString &key) const
{
    std::lock_guard lock(mutex_);
    return valueLocked(key);
}

QVariant UserDefaults::valueLocked(const QString &key) const
{
    const QVariant stored = settings_->value(key);
    return stored.isValid() ? stored : registered_.value(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    if (!isStorable(value))
        throw Error(Error::Code::valueNotStorable, QStringLiteral("cannot store a value of type %1 under \"%2\"")
                                                       .arg(QString::fromLatin1(value.metaType().name()), key));
    // What the file could not give back as it was stored is not stored: it would come back a text.
    if (isInVariantForm(value) && !decodeVariantForm(streamed(value)))
        throw Error(Error::Code::valueNotStorable,
                    QStringLiteral("a value of type %1 under \"%2\" is nested too deeply, too large or holds a "
                                   "type that is not read back")
                        .arg(QString::fromLatin1(value.metaType().name()), key));
    QVariantMap oldValues;
    {
        std::lock_guard lock(mutex_);
        oldValues.insert(key, valueLocked(key));
        settings_->setValue(key, value);
    }
    notifyChanges({key}, oldValues);
}

void UserDefaults::removeObject(const QString &key)
{
    QVariantMap oldValues;
    {
        std::lock_guard lock(mutex_);
        oldValues.insert(key, valueLocked(key));
        settings_->remove(key);
    }
    notifyChanges({key}, oldValues);
}

bool UserDefaults::contains(const QString &key) const
{
    std::lock_guard lock(mutex_);
    return settings_->contains(key);
}

QVariant UserDefaults::checkedValue(const PreferenceRow &row) const
{
    const QVariant stored = valueOrDefault(row);
    const PropertyTraits &traits = row.traits;
    const auto isInteger = [](const QVariant &value) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
        }
    };
    switch (traits.valueType) {
    case PropertyValueType::boolean:
        if (stored.typeId() == QMetaType::Bool)
            return stored;
        if (isInteger(stored) && (stored.toLongLong() == 0 || stored.toLongLong() == 1))
            return stored.toLongLong() == 1;
        return row.defaultValue;
    case PropertyValueType::integer: {
        if (!isInteger(stored))
            return row.defaultValue;
        const qint64 number = stored.toLongLong();
        const bool offered =
            traits.options.empty() || std::any_of(traits.options.begin(), traits.options.end(),
                                                  [number](const auto &option) { return option.first == number; });
        return offered ? QVariant(number) : row.defaultValue;
    }
    case PropertyValueType::real: {
        if (!isInteger(stored) && stored.typeId() != QMetaType::Double && stored.typeId() != QMetaType::Float)
            return row.defaultValue;
        const double number = stored.toDouble();
        return std::isfinite(number) ? QVariant(number) : row.defaultValue;
    }
    default:
        return stored;
    }
}

bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::Bool || isIntegral(v) || isReal(v))
        return v.toDouble() != 0;
    if (v.metaType().id() == QMetaType::QString) {
        const QString text = v.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes")
            return true;
        const auto real = realFromText(text);
        return real && *real != 0;
    }
    return false;
}

qint64 UserDefaults::integerValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::Bool || isIntegral(v))
        return v.toLongLong();
    if (isReal(v))
        return intValidating(v.toDouble(), 0);
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const qint64 integer = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return integer;
        return intValidating(realFromText(v.toString()).value_or(0), 0);
    }
    return 0;
}

double UserDefaults::doubleValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::Bool || isIntegral(v) || isReal(v))
        return v.toDouble();
    if (v.metaType().id() == QMetaType::QString)
        return realFromText(v.toString()).value_or(0);
    return 0;
}

std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::QString)
        return v.toString();
    if (v.metaType().id() == QMetaType::Bool || isIntegral(v))
        return QString::number(v.toLongLong());
    if (isReal(v))
        return shortestString(v.toDouble());
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

void UserDefaults::sync()
{
    std::lock_guard lock(mutex_);
    settings_->sync();
}

UserDefaults::Observation UserDefaults::observe(const QString &key, Observer observer)
{
    std::lock_guard lock(observers_->mutex);
    const quint64 id = observers_->nextID++;
    observers_->entries.emplace(id, std::make_pair(key, std::move(observer)));
    return Observation(observers_, id);
}

void UserDefaults::notifyChanges(const QStringList &keys, const QVariantMap &oldValues)
{
    for (const QString &key : keys) {
        const QVariant newValue = value(key);
        const QVariant oldValue = oldValues.value(key);
        if (newValue == oldValue && newValue.metaType() == oldValue.metaType())
            continue;
        std::vector<Observer> toCall;
        {
            std::lock_guard lock(observers_->mutex);
            for (const auto &[id, entry] : observers_->entries) {
                if (entry.first == key)
                    toCall.push_back(entry.second);
            }
        }
        for (const Observer &observer : toCall)
            observer(key, newValue);
    }
}

const QString &UserDefaults::keyOf(const PreferenceRow &row)
{
    Q_ASSERT_X(!row.isPattern(), "UserDefaults", "a pattern row's keys come from keyFor");
    return row.key;
}

UserDefaults &prefs()
{
    static UserDefaults store;
    return store;
}

} // namespace platform

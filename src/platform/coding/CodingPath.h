#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// The keys and indexes that lead from the top of a coded tree to one value. Shared and never changed, so
// that every nested container can hold its own path for error messages at the cost of one link.
class CodingPath {
public:
    // One step: a dictionary key, or an array index (shown as "Index 3").
    struct Element {
        QString key;
        qsizetype index = -1;

        static Element forKey(const QString &key) { return Element{key, -1}; }
        static Element forIndex(qsizetype index) { return Element{QString(), index}; }
        QString name() const { return index < 0 ? key : QStringLiteral("Index %1").arg(index); }
    };

    CodingPath() = default;

    CodingPath appending(const Element &element) const;

    bool isEmpty() const { return !last_; }
    QStringList elements() const;
    // The elements with one more step, without building a new path.
    QStringList elementsWith(const Element &element) const;

private:
    struct Link {
        std::shared_ptr<const Link> parent;
        Element element;
    };
    explicit CodingPath(std::shared_ptr<const Link> last) : last_(std::move(last)) {}

    std::shared_ptr<const Link> last_;
};

} // namespace platform

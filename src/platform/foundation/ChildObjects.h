#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace platform {

// The children of `parent` of our own class T, by name when one is given. Qt's findChild and findChildren
// match a class by its meta-object, which only classes that declare Q_OBJECT have: for ours, which do not,
// they answer every child of the nearest Qt base class, cast to T whether it is one or not.
template <typename T>
QList<T *> childrenOfType(const QObject &parent, const QString &name = {},
                          Qt::FindChildOptions options = Qt::FindChildrenRecursively)
{
    QList<T *> found;
    for (QObject *child : parent.findChildren<QObject *>(name, options))
        if (auto *typed = dynamic_cast<T *>(child))
            found.append(typed);
    return found;
}

template <typename T> QList<T *> childrenOfType(const QObject &parent, Qt::FindChildOptions options)
{
    return childrenOfType<T>(parent, QString(), options);
}

// The first of them, or null.
template <typename T>
T *childOfType(const QObject &parent, const QString &name = {},
               Qt::FindChildOptions options = Qt::FindChildrenRecursively)
{
    for (QObject *child : parent.findChildren<QObject *>(name, options))
        if (auto *typed = dynamic_cast<T *>(child))
            return typed;
    return nullptr;
}

template <typename T> T *childOfType(const QObject &parent, Qt::FindChildOptions options)
{
    return childOfType<T>(parent, QString(), options);
}

} // namespace platform

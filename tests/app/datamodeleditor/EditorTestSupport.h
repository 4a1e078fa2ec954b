#pragma once

#include "support/TestSupport.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <stdexcept>

namespace editortests {

// The first widget of type W named `name` below `root`; none when there is none.
template <class W> W *named(QWidget *root, const QString &name)
{
    for (QWidget *widget : root->findChildren<QWidget *>(name)) {
        if (auto *typed = dynamic_cast<W *>(widget))
            return typed;
    }
    return nullptr;
}

// The same, throwing when there is none, so that a test stops where the editor lacks a row.
template <class W> W *namedOrFail(QWidget *root, const QString &name)
{
    W *widget = named<W>(root, name);
    if (!widget)
        throw std::runtime_error("no widget named " + name.toStdString());
    return widget;
}

// Lets the editors make themselves anew, as the next turn of the event loop does.
inline void nextTurn()
{
    QApplication::processEvents();
    testsupport::drainMainQueue();
    QApplication::processEvents();
}

} // namespace editortests

#pragma once

#include <QRectF>

class QPainter;

// The badges the storyboard's items draw over themselves, each filling the square it is given.

// A small padlock.
void paintStoryboardLock(QPainter &painter, const QRectF &rect);
// A triangle with an exclamation mark: yellow for a warning, red for an error.
void paintStoryboardAlert(QPainter &painter, const QRectF &rect, bool error);

#include "SVTextViews.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

bool panes::isTextView(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QLineEdit *>(widget);
}

#pragma once

#include "SVAttributedString.h"

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

// Moves styled text into and out of QTextDocument, where Qt lays it out and draws it. Paragraphs become
// blocks (a paragraph takes the alignment of its first character), line separators stay soft breaks.
// Documents are set up for layout in points: no margin, design metrics, 72 dots per inch.
class SVTextDocumentConverter {
public:
    static void fill(QTextDocument &document, const SVAttributedString &text);
    static SVAttributedString attributedString(const QTextDocument &document);
    // The formats of one run, and the run's attributes from a character format in a block.
    static QTextCharFormat charFormat(const SVTextAttributes &attributes);
    static QTextBlockFormat blockFormat(const SVTextAttributes &attributes);
    static SVTextAttributes attributes(const QTextCharFormat &format, const QTextBlockFormat &block);
    // The font of runs that name none.
    static SVTextFont defaultFont();
};

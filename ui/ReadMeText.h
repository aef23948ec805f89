#pragma once

#include <QByteArray>
#include <QString>

namespace zelbo {

// The bytes a line-wise text read of a file yields: a line ends at CR (one LF
// right after it belongs to that end), a lone LF stays in its line, the first
// Ctrl+Z ends the file; every line, the last one too, is followed by CR LF.
QByteArray ReadTextLines(const QByteArray& fileBytes);

// Every lone CR, lone LF and LF CR becomes CR LF; CR LF stays.
QString AdjustLineBreaks(const QString& text);

// Text in the system code page: UTF-8 when the bytes are valid UTF-8 (a
// leading byte-order mark is dropped), otherwise Japanese Shift-JIS (CP932).
QString DecodeSystemText(const QByteArray& bytes);

// What the ReadMe viewer shows for a file's bytes, lines joined by CR LF.
QString ReadMeMemoText(const QByteArray& fileBytes);

// Reads the whole file at path. Throws EInOutError (kind NotFound for a
// missing file) when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

} // namespace zelbo

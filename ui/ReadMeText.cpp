/*
 * Turns the raw bytes of a text file into text for display, in a fixed order: ReadTextLines cuts
 * lines on the bytes, DecodeSystemText makes characters of them, and AdjustLineBreaks evens out
 * the breaks left inside. Cutting may come before decoding because CR, LF and Ctrl+Z are never
 * part of a multi-byte character in UTF-8 or Shift-JIS.
 */
#include "ui/ReadMeText.h"

#include "platform/Cp932.h"
#include "platform/ReadFile.h"
#include "platform/Utf8Path.h"

#include <QStringDecoder>

namespace zelbo {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';

} // namespace

QByteArray ReadTextLines(const QByteArray& fileBytes) {
    const qsizetype stop = fileBytes.indexOf(kCtrlZ);
    const qsizetype end = stop < 0 ? fileBytes.size() : stop;
    QByteArray text;
    text.reserve(end + end / 8 + 2);
    qsizetype lineStart = 0;
    while (lineStart < end) {
        qsizetype lineEnd = fileBytes.indexOf(kCr, lineStart);
        // A CR beyond the Ctrl+Z does not count, so the last line stops at end; lineStart then
        // becomes end + 1 and the loop is over. Empty input never enters it and yields no CR LF.
        if (lineEnd < 0 || lineEnd > end) {
            lineEnd = end;
        }
        text.append(fileBytes.constData() + lineStart, lineEnd - lineStart);
        text.append("\r\n");
        lineStart = lineEnd + 1;
        if (lineStart < end && fileBytes.at(lineStart) == kLf) {
            ++lineStart;
        }
    }
    return text;
}

QString AdjustLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char(kCr) && c != QLatin1Char(kLf)) {
            result.append(c);
            continue;
        }
        // Two equal breaks are two lines, a mixed pair is one: "\n\r\n" takes LF CR together, then
        // the last LF alone, and gives two CR LF.
        const QChar partner = c == QLatin1Char(kCr) ? QLatin1Char(kLf) : QLatin1Char(kCr);
        if (i + 1 < text.size() && text.at(i + 1) == partner) {
            ++i;
        }
        result.append(QLatin1String("\r\n"));
    }
    return result;
}

QString DecodeSystemText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    const std::string decoded =
        Cp932ToUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return QString::fromUtf8(decoded.data(), static_cast<qsizetype>(decoded.size()));
}

QString ReadMeMemoText(const QByteArray& fileBytes) {
    return AdjustLineBreaks(DecodeSystemText(ReadTextLines(fileBytes)));
}

QByteArray ReadFileBytes(const QString& path) {
    const std::string bytes = ReadWholeFile(PathFromUtf8(path.toStdString()));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace zelbo

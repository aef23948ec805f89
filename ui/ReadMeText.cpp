#include "ui/ReadMeText.h"

#include "delivery/InOutError.h"

#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <unistd.h>

namespace zelbo {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';

// glibc's CP932 table, so a Qt built without ICU still reads Shift-JIS files.
QString DecodeCp932(const QByteArray& bytes) {
    iconv_t cd = ::iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw EInOutError(errno, InOutErrorText(errno));
    }
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, ::iconv_close);

    QByteArray out;
    std::array<char, 4096> buffer{};
    QByteArray in = bytes;
    char* inPtr = in.data();
    std::size_t inLeft = static_cast<std::size_t>(in.size());
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), static_cast<qsizetype>(buffer.size() - outLeft));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte CP932 does not map: show U+FFFD and go on after it.
            out.append("\xEF\xBF\xBD");
            ++inPtr;
            --inLeft;
        }
    }
    return QString::fromUtf8(out);
}

struct TFileCloser {
    int fd;
    ~TFileCloser() { ::close(fd); }
};

} // namespace

QByteArray ReadTextLines(const QByteArray& fileBytes) {
    const qsizetype stop = fileBytes.indexOf(kCtrlZ);
    const qsizetype end = stop < 0 ? fileBytes.size() : stop;
    QByteArray text;
    text.reserve(end + end / 8 + 2);
    qsizetype lineStart = 0;
    while (lineStart < end) {
        qsizetype lineEnd = fileBytes.indexOf(kCr, lineStart);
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
    return DecodeCp932(bytes);
}

QString ReadMeMemoText(const QByteArray& fileBytes) {
    return AdjustLineBreaks(DecodeSystemText(ReadTextLines(fileBytes)));
}

QByteArray ReadFileBytes(const QString& path) {
    const std::string name = path.toStdString();
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw InOutErrorFor(errno, name);
    }
    const TFileCloser closer{fd};
    QByteArray bytes;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw InOutErrorFor(errno, name);
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer.data(), got);
    }
}

} // namespace zelbo

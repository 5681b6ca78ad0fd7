// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text_codec.h"

#include <QStringDecoder>
#include <algorithm>

namespace halvora::ui {

// Converts between 8-bit file text and QString. FromBytes tries UTF-8 first and falls back to
// Latin-1, which has a character for every byte and so cannot fail. ToBytesLike repeats that test
// on the earlier bytes to choose the encoding it writes.
QString FromBytes(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text)
{
    return text.toStdString();
}

std::string ToBytesLike(const QString& text, std::string_view like)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is lazy: the text must be made for the decoder to learn whether `like` is UTF-8.
    const QString decoded = utf8.decode(QByteArrayView(like.data(), static_cast<qsizetype>(like.size())));
    // One character above 0xFF, such as U+20AC, forces UTF-8 for the whole text, because toLatin1
    // would lose it.
    const bool fitsLatin1 = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (!utf8.hasError() || !fitsLatin1)
        return ToBytes(text);
    const QByteArray latin1 = text.toLatin1();
    return std::string(latin1.constData(), static_cast<std::size_t>(latin1.size()));
}

} // namespace halvora::ui

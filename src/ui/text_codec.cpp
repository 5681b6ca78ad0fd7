// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text_codec.h"

#include <QStringDecoder>

namespace halvora::ui {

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

} // namespace halvora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/locale_dates.h"

#include <QLocale>
#include <QRegularExpression>

namespace halvora {

DateTexts LocaleDateTexts()
{
    const QLocale locale = QLocale::system();
    // The plain "C"/"POSIX" locale has no short date of its own worth the name: use the
    // month/day/year texts that the program's data have always used.
    if (locale.language() == QLocale::C)
        return DateTexts("M/d/yyyy", "h:mm:ss AP");
    QString date = locale.dateFormat(QLocale::ShortFormat);
    if (!date.contains(QStringLiteral("yyyy")))
        date.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    // Dates are read back as numbers: a month written as a name ("d MMM yyyy" of the C locale)
    // becomes two digits, a weekday name is left out.
    date.replace(QRegularExpression(QStringLiteral("M{3,}")), QStringLiteral("MM"));
    date.remove(QRegularExpression(QStringLiteral("d{3,}[,.]?\\s*")));
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return DateTexts(date.toStdString(), time.trimmed().toStdString());
}

} // namespace halvora

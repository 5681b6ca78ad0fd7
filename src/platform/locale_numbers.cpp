// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/locale_numbers.h"

#include <QLocale>

namespace halvora {

// Reads the system locale anew on each call, with "." standing in for an empty separator.
std::string LocaleDecimalSeparator()
{
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? std::string(".") : separator.toStdString();
}

} // namespace halvora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin.h"

#include <QApplication>
#include <QFile>

namespace halvora::ui {

namespace {
// Keeps the last applied style sheet in a function-local static; LoadSkin gives empty text when
// the file can't be opened, and ApplySkin needs a live QApplication.
QString& Skin()
{
    static QString skin;
    return skin;
}
} // namespace

QString LoadSkin(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void ApplySkin(const QString& styleSheet)
{
    Skin() = styleSheet;
    // Skips an unchanged sheet, as setting one makes Qt restyle its widgets.
    if (qApp->styleSheet() != styleSheet)
        qApp->setStyleSheet(styleSheet);
}

const QString& CurrentSkin()
{
    return Skin();
}

} // namespace halvora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engines/manual_engines.h"

#include <QWidget>

class QTableWidget;

namespace halvora {

class Dialogs;

// The manual engines grid `ManualEngines`: the heading line of "datam.czc" as column captions and
// each further line as a row of three cells whose HTML is rendered. A click on a web link opens it
// with the desktop's default handler (through Dialogs) and is reported by LinkOpened; other links
// are not followed.
class ManualEnginesView final : public QWidget {
    Q_OBJECT
public:
    // `dialogs` may be null: the click is then only reported.
    explicit ManualEnginesView(Dialogs* dialogs, QWidget* parent = nullptr);

    void Load(const ManualEngineList& list);
    // The number of lines loaded, heading included (for the count display `ManLED`).
    int LineCount() const { return m_lineCount; }

    // What a click on a link in a cell does.
    void OpenLink(const QString& target);

Q_SIGNALS:
    void LinkOpened(const QString& target);

private:
    Dialogs* m_dialogs;
    QTableWidget* m_grid;
    int m_lineCount = 0;
};

} // namespace halvora

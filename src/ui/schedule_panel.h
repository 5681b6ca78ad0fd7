// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <QObject>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;
class QWidget;

namespace halvora {
class Dialogs;
class ScheduleEditor;
class Workspace;
} // namespace halvora

namespace halvora::ui {

class TForm1;

// The "Project - Schedule" panel of the project editor: the check box `schedule`, the date pickers
// `startdate` and `enddate`, the time picker `besttime` (hours, minutes and AM/PM) and the numeric
// field `daysbetween`. Each change of the user's is written through by the editor's schedule
// handlers; loading a project sets the controls and writes nothing.
class SchedulePanel final : public QObject {
    Q_OBJECT
public:
    SchedulePanel(Workspace& workspace, TForm1& window, Dialogs& dialogs);
    ~SchedulePanel() override;

    QCheckBox* Schedule() const { return m_schedule; }
    QDateEdit* StartDate() const { return m_startDate; }
    QDateEdit* EndDate() const { return m_endDate; }
    QTimeEdit* BestTime() const { return m_bestTime; }
    QLineEdit* DaysBetween() const { return m_daysBetween; }

private:
    void Build(QWidget* area);
    void Load();
    void ShowEarliestDates();
    void UpdateEnabled();
    // Runs a handler; a write that fails is shown and the controls show the editor's values again.
    void Handle(const std::function<void()>& handler);

    Workspace& m_workspace;
    ScheduleEditor& m_editor;
    Dialogs& m_dialogs;
    Subscription m_loaded;
    Subscription m_listsWatch;
    bool m_loading = false;

    QWidget* m_area = nullptr;
    QCheckBox* m_schedule = nullptr;
    QDateEdit* m_startDate = nullptr;
    QDateEdit* m_endDate = nullptr;
    QTimeEdit* m_bestTime = nullptr;
    QLineEdit* m_daysBetween = nullptr;
};

} // namespace halvora::ui

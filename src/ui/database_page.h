// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engines/engine_database.h"
#include "engines/engine_editor.h"

#include <QWidget>
#include <array>
#include <functional>
#include <map>

class QComboBox;
class QLCDNumber;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace halvora {

class Dialogs;

// One panel of the Database page for one target database ("Search Engine Database" or "Custom
// Database"): on the left the four type-filter choices with the five count displays, on the right
// the record editor `DBInspectorBar1` (main) or `DBInspectorBar2` (custom) with its navigator.
// The page only forwards the user's actions to the database and redraws from it.
class DatabasePage final : public QWidget {
    Q_OBJECT
public:
    DatabasePage(EngineDatabase& database, EngineTableKind kind, Dialogs& dialogs, QWidget* parent = nullptr);

    EngineTableKind Kind() const { return m_kind; }

public Q_SLOTS:
    // Redraws the filter choice, the counts and the current record from the database (after the
    // updater reopened the main table, for example).
    void Refresh();

Q_SIGNALS:
    // The table or its counts changed (a post, a delete, a filter choice).
    void DatabaseChanged();

private:
    struct Item {
        EngineColumn column = EngineColumn::Id;
        EngineItemKind kind = EngineItemKind::Text;
        QLineEdit* edit = nullptr;
        QComboBox* pick = nullptr;
        QSpinBox* number = nullptr;
        std::vector<QString> choices;
    };

    QWidget* BuildFilters();
    QWidget* BuildEditor();
    QWidget* BuildNavigator();
    void Act(const std::function<void()>& action);
    void ItemEdited(EngineColumn column, const QString& text);
    void ShowCounts();
    void ShowRecord();
    void ShowNavigator();

    EngineDatabase& m_database;
    EngineTableKind m_kind;
    Dialogs& m_dialogs;
    bool m_loading = false;
    Subscription m_writeFailed;

    std::array<QRadioButton*, 4> m_filters{};
    std::array<QLCDNumber*, 5> m_counts{};
    std::vector<Item> m_items;
    std::array<QToolButton*, kNavigatorButtonCount> m_navigator{};
};

} // namespace halvora

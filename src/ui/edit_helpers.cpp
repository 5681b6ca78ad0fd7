// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/edit_helpers.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/text.h"
#include "ui/text_codec.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>

namespace halvora::ui {

bool ReportingErrors(Dialogs& dialogs, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const PlatformError& error) {
        dialogs.ShowError(error.what());
        return false;
    }
}

namespace {

class LimitedEdit final : public QLineEdit {
public:
    LimitedEdit(std::size_t maxBytes, QWidget* parent) : QLineEdit(parent), m_maxBytes(maxBytes) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString before = text();
        const int cursor = cursorPosition();
        QLineEdit::keyPressEvent(event);
        const std::size_t bytes = ToBytes(text()).size();
        if (bytes > m_maxBytes && bytes > ToBytes(before).size()) {
            setText(before);
            setCursorPosition(cursor);
        }
    }

private:
    std::size_t m_maxBytes;
};

} // namespace

QLineEdit* MakeLimitedEdit(std::size_t maxBytes, QWidget* parent)
{
    if (maxBytes == 0)
        return new QLineEdit(parent);
    return new LimitedEdit(maxBytes, parent);
}

void MarkUnsaved(QWidget* field, bool unsaved, const QString& reason)
{
    if (field->property("unsaved").toBool() == unsaved && !unsaved)
        return;
    field->setProperty("unsaved", unsaved);
    field->setStyleSheet(unsaved ? QStringLiteral("background-color: #ffd6d6;") : QString());
    field->setToolTip(unsaved ? QObject::tr("Not saved: %1").arg(reason) : QString());
}

} // namespace halvora::ui

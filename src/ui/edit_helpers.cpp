// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/edit_helpers.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/text.h"
#include "ui/text_codec.h"

#include <QLineEdit>
#include <QValidator>
#include <QVariant>

#include <algorithm>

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

std::size_t ByteCount(const QString& text)
{
    return static_cast<std::size_t>(text.toUtf8().size());
}

// Keeps a line edit's text within its byte limit. As the edit's validator it sees every change
// before the edit takes it, and leaves out of an insertion what does not fit: the edit then tells
// only the text it keeps.
class ByteLimit final : public QValidator {
public:
    ByteLimit(QLineEdit* edit, std::size_t maxBytes) : QValidator(edit), m_edit(edit), m_maxBytes(maxBytes)
    {
        m_allowed = std::max(m_maxBytes, ByteCount(edit->text()));
        m_last = edit->text();
        // A character is at least one byte: the length in characters is a first bound, exact for
        // plain text.
        edit->setMaxLength(LengthBound(m_allowed));
        edit->setValidator(this);
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_last = text; });
    }

    void SetText(const QString& text)
    {
        m_allowed = std::max(m_maxBytes, ByteCount(text));
        m_edit->setMaxLength(LengthBound(m_allowed));
        m_edit->setText(text);
    }

    State validate(QString& input, int& pos) const override
    {
        if (ByteCount(input) <= m_allowed)
            return Acceptable;
        // What was inserted is what differs from the text before; keep of it what fits.
        qsizetype prefix = 0;
        while (prefix < m_last.size() && prefix < input.size() && m_last[prefix] == input[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < m_last.size() - prefix && suffix < input.size() - prefix &&
               m_last[m_last.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        const QString head = input.left(prefix);
        const QString tail = input.right(suffix);
        const std::size_t kept = ByteCount(head) + ByteCount(tail);
        if (kept > m_allowed)
            return Invalid;
        const QString inserted =
            FromBytes(CutBytes(ToBytes(input.mid(prefix, input.size() - prefix - suffix)), m_allowed - kept));
        input = head + inserted + tail;
        pos = static_cast<int>(head.size() + inserted.size());
        return Acceptable;
    }

private:
    static int LengthBound(std::size_t bytes) { return static_cast<int>(std::min<std::size_t>(bytes, 32767)); }

    QLineEdit* m_edit;
    std::size_t m_maxBytes;
    std::size_t m_allowed;
    QString m_last;
};

} // namespace

QLineEdit* MakeLimitedEdit(std::size_t maxBytes, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    LimitBytes(edit, maxBytes);
    return edit;
}

void LimitBytes(QLineEdit* edit, std::size_t maxBytes)
{
    if (maxBytes > 0 && !dynamic_cast<const ByteLimit*>(edit->validator()))
        new ByteLimit(edit, maxBytes);
}

void SetLimitedText(QLineEdit* edit, const QString& text)
{
    if (const auto* limit = dynamic_cast<const ByteLimit*>(edit->validator()))
        const_cast<ByteLimit*>(limit)->SetText(text);
    else
        edit->setText(text);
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

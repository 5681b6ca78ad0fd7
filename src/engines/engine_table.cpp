// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/engine_table.h"

#include "core/errors.h"
#include "core/file_write_queue.h"
#include "core/files.h"
#include "core/text.h"
#include "engines/engine_file_format.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace halvora {

namespace {

// Every line followed by CR LF.
std::string SerializeLines(const std::vector<std::string_view>& lines)
{
    // The sizes are added up first so that the appends below fit one allocation: lines of 3 and 5
    // bytes reserve 12.
    std::size_t size = 0;
    for (const std::string_view line : lines)
        size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string_view line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

EngineTable::EngineTable(std::string path) : m_path(std::move(path))
{
}

// Unlike Close, this neither posts a pending edit nor writes unwritten changes itself; callers
// that want them kept call Close first.
EngineTable::~EngineTable()
{
    // The queued writes read this table's lines; and their ends call back into it.
    try {
        // An exception leaving a destructor would end the program, so errors stop here.
        WaitForWrites();
    } catch (...) {
    }
    // Walkers may outlive the table. With a null table they report Eof, and their destructors skip
    // the unregistering.
    for (EngineWalker* walker : m_walkers)
        walker->m_table = nullptr;
}

void EngineTable::SetPath(std::string path)
{
    m_path = std::move(path);
}

void EngineTable::Open()
{
    if (IsOpen())
        return;
    // Read into a local, so that a failed read throws before any member has changed.
    std::optional<std::string> bytes = ReadFileBytes(m_path);
    if (!bytes)
        throw CannotOpenFile(m_path, FileExists(m_path) ? "The file cannot be read." : "The file does not exist.");
    WaitForWrites();
    Clear();
    // The bytes must reach their final place before they are split, since m_lines holds views into
    // m_bytes; moving a string can move its characters.
    m_bytes = std::move(*bytes);
    m_lines = EngineFileFormat::SplitLines(m_bytes);
    m_width = EngineFileFormat::FieldWidth(m_lines);
    // This has to precede the walkers' Settle below, which does nothing on a closed table.
    m_state = EngineTableState::Browse;
    m_cursor = kNone;
    First();
    // Walkers keep their index across a reopen; here it moves on to a visible line, or to the end
    // when the file has become shorter.
    for (EngineWalker* walker : m_walkers)
        walker->Settle();
}

void EngineTable::Close()
{
    if (!IsOpen())
        return;
    // The order matters. Posting may queue a write, and waiting gives a failed write the chance to
    // set m_modified again while the table still counts as open, so that Flush can write in place.
    // If Flush throws, Clear is not reached and the table stays open with its lines.
    PostPending();
    WaitForWrites();
    Flush();
    Clear();
    m_state = EngineTableState::Closed;
}

void EngineTable::Reopen()
{
    Close();
    Open();
}

void EngineTable::Clear()
{
    // The path, the filter, the insert defaults and the walkers' indexes are kept, which is why
    // Reopen comes up with the same filter. The state is left to the caller.
    m_lines.clear();
    m_owned.clear();
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_width = 0;
    m_modified = false;
    m_cursor = kNone;
    m_eof = true;
    m_buffer = {};
    m_decoded.reset();
    m_lastChange = {};
    // The revision is raised and never reset, so a count made for the old contents cannot match
    // the new ones.
    ++m_revision;
}

void EngineTable::Flush()
{
    if (!m_modified)
        return;
    WaitForWrites(); // the older writes land first
    WriteFileAtomic(m_path, Serialize());
    // Reset only after the write has returned: when it throws, the changes still count as
    // unwritten.
    m_modified = false;
}

void EngineTable::Save()
{
    if (!m_modified)
        return;
    if (!m_writeQueue) {
        Flush();
        return;
    }
    // The lines point into the bytes read and the posted lines, which stay as they are until the
    // table is cleared; that waits for the queue.
    auto lines = std::make_shared<const std::vector<std::string_view>>(m_lines);
    // Reset before the hand-over, unlike in Flush, so that a failure reported by WriteEnded sets
    // the flag afterwards and is not overwritten here.
    m_modified = false;
    const std::uint64_t generation = ++m_writeGeneration;
    // The queued function serializes its own copy of the view list, so later posts change m_lines
    // but not what this write holds.
    m_writeQueue->Write(
        m_path, [lines] { return SerializeLines(*lines); },
        [this, generation](const std::optional<std::string>& error) { WriteEnded(generation, error); });
}

void EngineTable::WaitForWrites()
{
    if (m_writeQueue)
        m_writeQueue->Wait();
}

// With writes 4 and 5 handed over, a failure of 4 finds m_writeGeneration at 5 and only emits its
// error, while a failure of 5 also marks the table modified. A closed table is not marked, as it
// has no lines left to write.
void EngineTable::WriteEnded(std::uint64_t generation, const std::optional<std::string>& error)
{
    if (!error)
        return;
    // A newer write holds every change of this one; it tells its own failure.
    if (generation == m_writeGeneration && IsOpen())
        m_modified = true;
    m_writeFailed.Emit(*error);
}

std::string EngineTable::Serialize() const
{
    return SerializeLines(m_lines);
}

std::string_view EngineTable::EngineTypeOf(std::size_t index) const
{
    return EngineFileFormat::Column(m_lines[index], EngineColumn::EngineType, m_width);
}

bool EngineTable::IsVisible(std::size_t index) const
{
    // The comparison is exact, so case counts.
    return m_filter.empty() || EngineTypeOf(index) == m_filter;
}

std::size_t EngineTable::NextVisible(std::size_t from) const
{
    const std::size_t count = m_lines.size();
    // Any start past the end yields the line count, so callers may pass m_cursor + 1 and need only
    // compare the result with m_lines.size().
    if (from >= count)
        return count;
    if (m_filter.empty())
        return from;
    while (from < count && !IsVisible(from))
        ++from;
    return from;
}

std::size_t EngineTable::PriorVisible(std::size_t before) const
{
    // The search is strictly below `before`. Testing for zero ahead of the decrement keeps the
    // unsigned index from wrapping, and a start of 0 gives kNone.
    while (before > 0) {
        --before;
        if (IsVisible(before))
            return before;
    }
    return kNone;
}

std::size_t EngineTable::LastVisible() const
{
    return PriorVisible(m_lines.size());
}

void EngineTable::SetFilter(std::string filter)
{
    // The edit buffer belongs to the record under the cursor, so it is posted before the cursor
    // can move.
    PostPending();
    m_filter = std::move(filter);
    ++m_revision;
    if (IsOpen())
        SettleCursorAt(m_cursor == kNone ? 0 : m_cursor);
    for (EngineWalker* walker : m_walkers)
        walker->Settle();
}

void EngineTable::SettleCursorAt(std::size_t index)
{
    const std::size_t next = NextVisible(index);
    m_cursor = next < m_lines.size() ? next : LastVisible();
    m_eof = m_cursor == kNone;
}

void EngineTable::PostPending()
{
    if (m_state == EngineTableState::Edit || m_state == EngineTableState::Insert)
        Post();
}

void EngineTable::First()
{
    PostPending();
    const std::size_t first = NextVisible(0);
    m_cursor = first < m_lines.size() ? first : kNone;
    m_eof = m_cursor == kNone;
}

void EngineTable::Last()
{
    PostPending();
    m_cursor = LastVisible();
    m_eof = m_cursor == kNone;
}

void EngineTable::Next()
{
    PostPending();
    if (m_cursor == kNone) {
        m_eof = true;
        return;
    }
    // At the last visible record only m_eof changes. Insert relies on that flag to append instead
    // of inserting before the record.
    const std::size_t next = NextVisible(m_cursor + 1);
    if (next < m_lines.size())
        m_cursor = next;
    else
        m_eof = true;
}

void EngineTable::Prior()
{
    PostPending();
    if (m_cursor == kNone)
        return;
    // Since Next leaves the cursor on the last record at Eof, Prior goes from there to the record
    // before the last.
    const std::size_t prior = PriorVisible(m_cursor);
    if (prior != kNone) {
        m_cursor = prior;
        m_eof = false;
    }
}

bool EngineTable::HasNext() const
{
    return m_cursor != kNone && !m_eof && NextVisible(m_cursor + 1) < m_lines.size();
}

bool EngineTable::HasPrior() const
{
    return m_cursor != kNone && PriorVisible(m_cursor) != kNone;
}

EngineRecord EngineTable::Current() const
{
    if (m_state == EngineTableState::Edit || m_state == EngineTableState::Insert)
        return m_buffer;
    if (m_cursor == kNone)
        return {};
    // The cache is keyed by line index alone, which cannot show that a line's text has changed.
    // Any code that changes m_lines must therefore reset m_decoded.
    if (!m_decoded || m_decoded->first != m_cursor)
        m_decoded.emplace(m_cursor, EngineFileFormat::DecodeLine(m_lines[m_cursor], m_width));
    return m_decoded->second;
}

std::string EngineTable::Text(EngineColumn column) const
{
    if (m_state == EngineTableState::Edit || m_state == EngineTableState::Insert)
        return TrimRightBlanks(m_buffer[column]);
    if (m_cursor == kNone)
        return {};
    // Cuts the one column out of the stored line, without decoding the record or touching the
    // cache.
    return std::string(EngineFileFormat::Column(m_lines[m_cursor], column, m_width));
}

std::string EngineTable::Text(std::string_view column) const
{
    return Text(EngineColumnByName(column));
}

long long EngineTable::Integer(std::string_view column, long long fallback) const
{
    long long value = 0;
    // Text removes only trailing blanks, so the value is trimmed again before it is parsed.
    return ParseDecimal(TrimBlanks(Text(column)), value) ? value : fallback;
}

bool EngineTable::Edit()
{
    if (m_state == EngineTableState::Edit || m_state == EngineTableState::Insert)
        return true;
    if (m_state != EngineTableState::Browse || m_cursor == kNone)
        return false;
    // Current must be called before the state changes, because in Edit state it returns m_buffer
    // itself.
    m_buffer = Current();
    m_state = EngineTableState::Edit;
    return true;
}

void EngineTable::Insert()
{
    if (!IsOpen())
        throw PlatformError("Cannot perform this operation on a closed table (" + m_path + ")");
    PostPending();
    // The defaults are set independently of the file, so they are cut to this file's field width
    // here.
    m_buffer = m_insertDefaults;
    for (std::string& value : m_buffer.values)
        value = CutBytes(value, m_width);
    // Under a filter, the end means the end of the file, not the place after the last visible
    // line. The cursor itself stays put, so Cancel returns to the old record.
    m_insertBefore = Eof() ? m_lines.size() : m_cursor;
    m_state = EngineTableState::Insert;
}

void EngineTable::SetValue(EngineColumn column, std::string_view value)
{
    // Edit fails without a current record and leaves the state at Browse; the check below then
    // throws, as it does for a closed table.
    if (m_state == EngineTableState::Browse)
        Edit();
    if (m_state != EngineTableState::Edit && m_state != EngineTableState::Insert)
        throw std::logic_error("no record to edit");
    m_buffer[column] = CutBytes(value, m_width);
}

bool EngineTable::Post()
{
    if (m_state == EngineTableState::Edit) {
        // The buffer is compared with a fresh decoding of the line, so setting a value and then
        // setting it back counts as no change.
        const bool changed = m_cursor != kNone && m_buffer != EngineFileFormat::DecodeLine(m_lines[m_cursor], m_width);
        if (!changed) {
            Cancel();
            return false;
        }
        // Back to Browse before the after-change hook runs, so that a cursor move made there does
        // not post again.
        m_state = EngineTableState::Browse;
        // This view stays valid: StoreLine only points m_lines at new text, and the old text is
        // kept until Clear.
        const std::string_view before = m_lines[m_cursor];
        StoreLine(m_cursor, EngineFileFormat::EncodeRecord(m_buffer));
        m_lastChange = {m_cursor, before, m_lines[m_cursor]};
        m_buffer = {};
        // The cursor is not settled, so a record whose new type falls outside the filter stays
        // current until the cursor is moved.
        AfterChange();
        return true;
    }
    if (m_state == EngineTableState::Insert) {
        m_state = EngineTableState::Browse;
        // RemoveLines may have shortened the list since Insert noted the position, so it is held
        // within range.
        const std::size_t at = std::min(m_insertBefore, m_lines.size());
        InsertLine(at, EngineFileFormat::EncodeRecord(m_buffer));
        m_lastChange = {at, std::nullopt, m_lines[at]};
        m_cursor = at;
        m_eof = false;
        m_buffer = {};
        AfterChange();
        return true;
    }
    return false;
}

void EngineTable::Cancel()
{
    if (m_state == EngineTableState::Edit || m_state == EngineTableState::Insert)
        m_state = EngineTableState::Browse;
    m_buffer = {};
}

bool EngineTable::Delete()
{
    if (m_state == EngineTableState::Insert) {
        Cancel();
        return false;
    }
    // A pending edit is dropped, not posted, and the record is then deleted.
    Cancel();
    if (m_state != EngineTableState::Browse || m_cursor == kNone)
        return false;
    // Taken before the erase, while the index still names this line; the text outlives its entry
    // in m_lines.
    m_lastChange = {m_cursor, m_lines[m_cursor], std::nullopt};
    EraseLine(m_cursor);
    AfterChange();
    return true;
}

void EngineTable::RemoveLines(const std::vector<std::size_t>& indexes)
{
    if (indexes.empty())
        return;
    if (m_state == EngineTableState::Edit && std::binary_search(indexes.begin(), indexes.end(), m_cursor))
        Cancel();
    // One pass: keep every line that is not listed, and move each position back by the number of
    // removed lines before it.
    auto removedBefore = [&](std::size_t line) {
        return static_cast<std::size_t>(std::lower_bound(indexes.begin(), indexes.end(), line) - indexes.begin());
    };
    const bool cursorErased = m_cursor != kNone && std::binary_search(indexes.begin(), indexes.end(), m_cursor);
    const std::size_t cursorLine = m_cursor == kNone ? kNone : m_cursor - removedBefore(m_cursor);
    // Old positions are translated before the lines are compacted. A walker at the end stays
    // there: 8 less 2 removed is the new line count, 6.
    for (EngineWalker* walker : m_walkers)
        walker->m_index -= removedBefore(walker->m_index);
    std::size_t out = 0;
    std::size_t next = 0;
    for (std::size_t in = 0; in < m_lines.size(); ++in) {
        // `next` advances only on a match, so the indexes must be ascending and distinct; a
        // repeated one would never match again and would stop all later removals.
        if (next < indexes.size() && indexes[next] == in) {
            ++next;
            continue;
        }
        // `out` never passes `in`, so no line is overwritten before it is read.
        m_lines[out++] = m_lines[in];
    }
    m_lines.resize(out);
    AfterErase(cursorLine, cursorErased);
}

void EngineTable::AfterChange()
{
    // Saving comes before the hook. If an in-place write throws, the hook is not called, while the
    // change stays in memory and marked as modified.
    Save();
    if (m_afterChange)
        m_afterChange();
}

void EngineTable::StoreLine(std::size_t index, std::string line)
{
    // The replaced text is not freed, because m_lastChange and queued writes may still view it;
    // memory therefore grows with each post until Clear.
    m_owned.push_back(std::move(line));
    m_lines[index] = m_owned.back();
    m_modified = true;
    ++m_revision;
    m_decoded.reset();
    for (EngineWalker* walker : m_walkers)
        walker->Settle();
}

void EngineTable::InsertLine(std::size_t index, std::string line)
{
    m_owned.push_back(std::move(line));
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), m_owned.back());
    m_modified = true;
    ++m_revision;
    m_decoded.reset();
    if (m_cursor != kNone && m_cursor >= index)
        ++m_cursor;
    for (EngineWalker* walker : m_walkers) {
        // A walker at the end stays at the end: with 4 lines and an append at 4 it goes to 5, the
        // new count, so it does not visit the appended record.
        if (walker->m_index >= index)
            ++walker->m_index;
        walker->Settle();
    }
}

void EngineTable::EraseLine(std::size_t index)
{
    RemoveLines({index});
}

void EngineTable::AfterErase(std::size_t cursorLine, bool cursorErased)
{
    m_modified = true;
    ++m_revision;
    m_decoded.reset();
    // An erased cursor looks for a visible line from the place its successor took. Otherwise the
    // record is the same one at its translated index, or still kNone.
    if (cursorErased)
        SettleCursorAt(cursorLine);
    else
        m_cursor = cursorLine;
    for (EngineWalker* walker : m_walkers)
        walker->Settle();
}

EngineWalker::EngineWalker(EngineTable& table) : m_table(&table)
{
    // The table keeps this address to shift the index when lines come and go, so a walker must not
    // change its place in memory.
    table.m_walkers.push_back(this);
    First();
}

EngineWalker::~EngineWalker()
{
    if (m_table)
        std::erase(m_table->m_walkers, this);
}

void EngineWalker::Settle()
{
    // While the table is closed the index is left alone, which is how a walker keeps its place
    // through Reopen.
    if (m_table && m_table->IsOpen())
        m_index = m_table->NextVisible(m_index);
}

void EngineWalker::First()
{
    m_index = 0;
    Settle();
}

void EngineWalker::Next()
{
    if (!Eof()) {
        ++m_index;
        Settle();
    }
}

bool EngineWalker::Eof() const
{
    // A closed or destroyed table counts as the end, so the readers below return empty values
    // instead of reaching for a line.
    return !m_table || !m_table->IsOpen() || m_index >= m_table->LineCount();
}

EngineRecord EngineWalker::Record() const
{
    if (Eof())
        return {};
    // Reads the stored line, so values still in the table's edit buffer are not seen until they
    // are posted.
    return EngineFileFormat::DecodeLine(m_table->Line(m_index), m_table->Width());
}

std::string EngineWalker::Text(EngineColumn column) const
{
    if (Eof())
        return {};
    return std::string(EngineFileFormat::Column(m_table->Line(m_index), column, m_table->Width()));
}

std::string EngineWalker::Text(std::string_view column) const
{
    return Text(EngineColumnByName(column));
}

long long EngineWalker::Integer(std::string_view column, long long fallback) const
{
    long long value = 0;
    return ParseDecimal(TrimBlanks(Text(column)), value) ? value : fallback;
}

long long EngineWalker::PageCount() const
{
    return ParsePageCount(Text(EngineColumn::ECount));
}

} // namespace halvora

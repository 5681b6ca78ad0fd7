// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "engines/engine_record.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class EngineWalker;
class FileWriteQueue;

enum class EngineTableState { Closed, Browse, Edit, Insert };

// The last post or delete of a table: the line at `index` before and after it (views into the
// table, valid while it stays open).
struct EngineTableChange {
    std::size_t index = 0;
    std::optional<std::string_view> before; // none for a new record
    std::optional<std::string_view> after;  // none for a deleted record
};

// One target database held in memory: the file's lines in file order, a type filter and a cursor
// over the visible records. Lines are kept as read and decoded only when a record is looked at;
// a posted record is re-encoded, every other line is written back byte for byte. Every post and
// every delete writes the file (atomically, so it is never torn): in place, or handed to a write
// queue when the table has one (the program's window), which writes it off the window's thread
// while the table goes on; a crash before that write ends loses that one change.
class EngineTable final {
public:
    explicit EngineTable(std::string path = {});
    ~EngineTable();
    EngineTable(const EngineTable&) = delete;
    EngineTable& operator=(const EngineTable&) = delete;

    const std::string& Path() const { return m_path; }
    void SetPath(std::string path);

    // Reads the whole file; the cursor stands on the first visible record. A missing file throws
    // PlatformError naming it, and the table stays closed.
    void Open();
    // Posts a pending edit, waits for the writes handed to the write queue, writes the file when it
    // holds unwritten changes, and empties the table.
    void Close();
    // Close, then Open: the file is read again.
    void Reopen();
    bool IsOpen() const { return m_state != EngineTableState::Closed; }
    EngineTableState State() const { return m_state; }
    // True while a change is not yet in the file (a write failed, or the count pruned records
    // that Flush has not written yet); a change handed to the write queue counts as written.
    bool Modified() const { return m_modified; }
    // Writes the file when it holds unwritten changes, in place (after the writes handed to the write
    // queue). Throws PlatformError when that fails.
    void Flush();
    // Writes the file when it holds unwritten changes: handed to the write queue when the table has
    // one, else as Flush().
    void Save();

    // Where posts and deletes hand their writes; null (the default) writes in place. The queue must
    // outlive the table's use of it (the table waits for it at Close and when destroyed).
    void SetWriteQueue(FileWriteQueue* queue) { m_writeQueue = queue; }
    // A write handed to the write queue failed: the error's text. The table is modified again, so
    // the next change or Close writes it again.
    Signal<std::string>& WriteFailed() { return m_writeFailed; }

    std::size_t Width() const { return m_width; }
    std::size_t LineCount() const { return m_lines.size(); }
    std::string_view Line(std::size_t index) const { return m_lines[index]; }
    // The file's text as it would be written: every line followed by CR LF.
    std::string Serialize() const;

    // Type filter: empty shows every record, otherwise only records whose `enginetype` equals it.
    const std::string& Filter() const { return m_filter; }
    // Sets the filter; the cursor keeps its record when that stays visible, else moves to the next
    // visible one (or the one before).
    void SetFilter(std::string filter);
    bool IsVisible(std::size_t index) const;
    // The index of the first visible line at or after `from`, or LineCount() when none.
    std::size_t NextVisible(std::size_t from) const;

    // The cursor. Moving posts a pending edit first.
    void First();
    void Last();
    void Next(); // past the last visible record it sets Eof and stays on that record
    void Prior();
    bool Eof() const { return m_eof || m_cursor == kNone; }
    bool HasRecord() const { return m_cursor != kNone; }
    bool HasNext() const;
    bool HasPrior() const;
    // Index of the current line; LineCount() when there is none.
    std::size_t CursorIndex() const { return m_cursor == kNone ? m_lines.size() : m_cursor; }
    // The current record: the edit buffer while editing or inserting; all empty without a record.
    EngineRecord Current() const;
    // A column of the current record by name ("e_name") or by column, trailing blanks removed.
    std::string Text(std::string_view column) const;
    std::string Text(EngineColumn column) const;
    // A column read as a decimal integer; `fallback` when it is not one.
    long long Integer(std::string_view column, long long fallback = 0) const;

    // Editing. The insert defaults are the values a new record starts with.
    void SetInsertDefaults(EngineRecord defaults) { m_insertDefaults = std::move(defaults); }
    // Browse -> Edit on the current record; false when there is none.
    bool Edit();
    // A new record, to be inserted before the current one on Post (at the end when the table has
    // no visible record or the cursor is past the last).
    void Insert();
    // Stores a value in the edit buffer, cut to the field width; Browse enters Edit first.
    void SetValue(EngineColumn column, std::string_view value);
    // Stores the edit buffer: an edited record replaces its line, a new one is inserted and
    // becomes current. The file is written. An edit that changed no value leaves the line as it
    // was and writes nothing. Returns true when the table changed.
    bool Post();
    void Cancel();
    // Removes the current record's line and writes the file; the cursor moves to the next visible
    // record (or the one before). In Insert state it cancels the new record. Returns true when a
    // line was removed.
    bool Delete();

    // Called after every post and every delete that changed the table (the database counts the
    // table again there); LastChange() tells what changed.
    void SetAfterChange(std::function<void()> afterChange) { m_afterChange = std::move(afterChange); }
    const EngineTableChange& LastChange() const { return m_lastChange; }
    // Grows with every change of the lines or of the filter and at every open: a count made at one
    // revision holds while the revision stays.
    std::uint64_t Revision() const { return m_revision; }

    // For the count: removes lines (indexes in ascending order) without writing the file or
    // calling the after-change hook; the table is marked modified and the caller writes it with
    // Flush(). A pending edit of a removed record is cancelled.
    void RemoveLines(const std::vector<std::size_t>& indexes);

private:
    friend class EngineWalker;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::string_view EngineTypeOf(std::size_t index) const;
    std::size_t PriorVisible(std::size_t before) const;
    std::size_t LastVisible() const;
    void PostPending();
    void StoreLine(std::size_t index, std::string line);
    void InsertLine(std::size_t index, std::string line);
    void EraseLine(std::size_t index);
    void AfterErase(std::size_t cursorLine, bool cursorErased);
    void SettleCursorAt(std::size_t index);
    void AfterChange();
    void Clear();
    void WaitForWrites();
    void WriteEnded(std::uint64_t generation, const std::optional<std::string>& error);

    std::string m_path;
    EngineTableState m_state = EngineTableState::Closed;
    std::string m_bytes;             // the file as read; unposted lines point into it
    std::deque<std::string> m_owned; // posted lines (a deque keeps their addresses)
    std::vector<std::string_view> m_lines;
    std::size_t m_width = 0;
    std::string m_filter;
    bool m_modified = false;

    std::size_t m_cursor = kNone;
    bool m_eof = true;
    EngineRecord m_buffer; // the record being edited or inserted
    std::size_t m_insertBefore = 0;
    EngineRecord m_insertDefaults;
    std::function<void()> m_afterChange;
    EngineTableChange m_lastChange;
    std::uint64_t m_revision = 0;

    mutable std::optional<std::pair<std::size_t, EngineRecord>> m_decoded; // cache of the current record
    std::vector<EngineWalker*> m_walkers;

    FileWriteQueue* m_writeQueue = nullptr;
    std::uint64_t m_writeGeneration = 0; // of the newest write handed to the queue
    Signal<std::string> m_writeFailed;
};

// A second, independent position over a table's visible records, for a walk that must not move
// with the editor's cursor (the submission run). It stays on its record when lines are inserted or
// deleted before it; when its record is deleted it moves on to the next one. Reopening the table
// keeps its place in the file.
class EngineWalker final {
public:
    explicit EngineWalker(EngineTable& table);
    ~EngineWalker();
    EngineWalker(const EngineWalker&) = delete;
    EngineWalker& operator=(const EngineWalker&) = delete;

    void First();
    void Next();
    bool Eof() const;
    std::size_t Index() const { return m_index; }
    // The record at the walker, decoded whole; all empty at the end.
    EngineRecord Record() const;
    std::string Text(std::string_view column) const;
    std::string Text(EngineColumn column) const;
    long long Integer(std::string_view column, long long fallback = 0) const;
    // `e_count` by the counting rule (ParsePageCount).
    long long PageCount() const;

private:
    friend class EngineTable;
    void Settle();

    EngineTable* m_table;
    std::size_t m_index = 0;
};

} // namespace halvora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/cabinet.h"

#include "core/errors.h"
#include "core/files.h"
#include "core/text.h"

#include <mspack.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace halvora {

namespace {

// libmspack reads the cabinet and writes each unpacked file through this memory-only system: the
// name "cabinet" opens the cabinet's bytes for reading, the name "output" opens the current
// target string for writing. Nothing touches the disk.
constexpr const char* kCabinetName = "cabinet";
constexpr const char* kOutputName = "output";

struct MemorySystem {
    mspack_system system{}; // first member: libmspack hands this pointer back as `self`
    std::string_view cabinet;
    std::string* output = nullptr;
    std::size_t outputBudget = 0;
};

struct MemoryFile {
    MemorySystem* owner = nullptr;
    bool writing = false;
    std::size_t position = 0;
};

MemorySystem* OwnerOf(mspack_system* self)
{
    // The cast back is valid only while `system` stays at offset 0 of MemorySystem; a member
    // placed before it would make each callback work on a wrong address.
    return reinterpret_cast<MemorySystem*>(self);
}

MemoryFile* FileOf(mspack_file* file)
{
    return reinterpret_cast<MemoryFile*>(file);
}

mspack_file* Open(mspack_system* self, const char* filename, int mode)
{
    MemorySystem* owner = OwnerOf(self);
    auto file = std::make_unique<MemoryFile>();
    file->owner = owner;
    // Two pairs of name and mode can be opened: "cabinet" for reading, and "output" for writing
    // once ReadCabinet has set a target string. Anything else gets null, which libmspack takes as
    // a failed open.
    if (std::strcmp(filename, kCabinetName) == 0 && mode == MSPACK_SYS_OPEN_READ) {
        file->writing = false;
    } else if (std::strcmp(filename, kOutputName) == 0 && mode == MSPACK_SYS_OPEN_WRITE && owner->output) {
        file->writing = true;
        // Each extraction starts from an empty string, so the size check after it counts the bytes
        // of this file alone.
        owner->output->clear();
    } else {
        return nullptr;
    }
    // Ownership passes to libmspack here; the handle lives until the library calls Close, which
    // deletes it.
    return reinterpret_cast<mspack_file*>(file.release());
}

void Close(mspack_file* file)
{
    delete FileOf(file);
}

int Read(mspack_file* handle, void* buffer, int bytes)
{
    MemoryFile* file = FileOf(handle);
    if (file->writing || bytes < 0)
        return -1;
    const std::string_view data = file->owner->cabinet;
    // The inner min keeps the subtraction from wrapping below zero. With a 100-byte cabinet,
    // position 90 and a request for 32 bytes, 10 bytes are copied; the next call returns 0, which
    // means end of file.
    const std::size_t count =
        std::min(static_cast<std::size_t>(bytes), data.size() - std::min(file->position, data.size()));
    if (count > 0)
        std::memcpy(buffer, data.data() + file->position, count);
    file->position += count;
    return static_cast<int>(count);
}

int Write(mspack_file* handle, void* buffer, int bytes)
{
    MemoryFile* file = FileOf(handle);
    MemorySystem* owner = file->owner;
    // The budget bounds the bytes really unpacked, whatever lengths the cabinet's headers declare.
    // A block over the rest of the budget is refused whole; the -1 makes the extraction fail.
    if (!file->writing || bytes < 0 || static_cast<std::size_t>(bytes) > owner->outputBudget)
        return -1;
    owner->output->append(static_cast<const char*>(buffer), static_cast<std::size_t>(bytes));
    owner->outputBudget -= static_cast<std::size_t>(bytes);
    return bytes;
}

int Seek(mspack_file* handle, off_t offset, int mode)
{
    MemoryFile* file = FileOf(handle);
    const auto size = static_cast<off_t>(file->writing ? file->owner->output->size() : file->owner->cabinet.size());
    off_t target = 0;
    switch (mode) {
    case MSPACK_SYS_SEEK_START: target = offset; break;
    case MSPACK_SYS_SEEK_CUR: target = static_cast<off_t>(file->position) + offset; break;
    case MSPACK_SYS_SEEK_END: target = size + offset; break;
    default: return -1;
    }
    // Offset `size` itself is allowed, being the end of the data. With 100 bytes, -20 from the end
    // gives 80, while +1 from the end returns -1 and leaves the position as it was.
    if (target < 0 || target > size)
        return -1;
    file->position = static_cast<std::size_t>(target);
    return 0;
}

off_t Tell(mspack_file* handle)
{
    return static_cast<off_t>(FileOf(handle)->position);
}

// The library's diagnostics are dropped; failures reach the callers through return values.
void Message(mspack_file* /*file*/, const char* /*format*/, ...)
{
}

void* Alloc(mspack_system* /*self*/, size_t bytes)
{
    return std::malloc(bytes);
}

void Free(void* pointer)
{
    std::free(pointer);
}

void Copy(void* source, void* destination, size_t bytes)
{
    // The library passes the source first, memcpy wants the destination first.
    std::memcpy(destination, source, bytes);
}

// The cabinet decompressor over a MemorySystem, closed and destroyed at the end of the scope.
class Decompressor final {
public:
    explicit Decompressor(MemorySystem& memory)
    {
        // The callbacks are matched by position, so their order must follow the fields of
        // mspack_system. The table has to be filled before the decompressor is created, because
        // the library allocates through it.
        memory.system = mspack_system{Open, Close, Read, Write, Seek, Tell, Message, Alloc, Free, Copy, nullptr};
        m_cab = mspack_create_cab_decompressor(&memory.system);
        if (!m_cab)
            throw PlatformError("The cabinet library could not be started");
    }
    ~Decompressor()
    {
        // An opened cabinet belongs to the decompressor and has to be closed while that still
        // exists, hence this order.
        if (m_opened)
            m_cab->close(m_cab, m_opened);
        mspack_destroy_cab_decompressor(m_cab);
    }
    // A copy would close and destroy the same library objects a second time.
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    mscabd_cabinet* OpenCabinet()
    {
        m_opened = m_cab->open(m_cab, kCabinetName);
        return m_opened;
    }
    bool Extract(mscabd_file* file) { return m_cab->extract(m_cab, file, kOutputName) == MSPACK_ERR_OK; }

private:
    mscab_decompressor* m_cab = nullptr;
    mscabd_cabinet* m_opened = nullptr;
};

void CheckLibrary()
{
    int result = MSPACK_ERR_OK;
    // The macro checks that the library and this program agree on the size of off_t; with a
    // mismatch the Seek and Tell callbacks would exchange wrong values.
    MSPACK_SYS_SELFTEST(result);
    if (result != MSPACK_ERR_OK)
        throw PlatformError("The cabinet library does not match this program");
}

Cabinet Refused(CabinetProblem problem, std::string name = {})
{
    // The result is a new Cabinet without files, so files unpacked before a problem appeared are
    // dropped with the caller's local object.
    Cabinet cabinet;
    cabinet.problem = problem;
    cabinet.unsafeName = std::move(name);
    return cabinet;
}

} // namespace

const CabinetFile* Cabinet::Find(std::string_view name) const
{
    // The first match wins when names differ only in case. The pointer refers into `files` and
    // lasts only as long as that vector is unchanged.
    for (const CabinetFile& file : files)
        if (EqualsNoCase(file.name, name))
            return &file;
    return nullptr;
}

bool IsSafeStoredName(std::string_view name)
{
    if (name.empty() || name.front() == '\\' || name.front() == '/')
        return false;
    // This refuses "C:\x" and also "C:x". The cast is needed because isalpha is undefined for
    // negative char values.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) != 0 && name[1] == ':')
        return false;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = name.find_first_of("\\/", begin);
        // Each part between separators is tested, including the last one. "a\..\b" fails at its
        // second part, and "a\" fails because the part after the separator is empty.
        const std::string_view part = name.substr(begin, end == std::string_view::npos ? end : end - begin);
        // "." names the folder itself: such a file could only fail once other files were written.
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        begin = end + 1;
    }
}

std::string DiskPathOf(std::string_view storedName)
{
    std::string path(storedName);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

Cabinet ReadCabinet(std::string_view bytes)
{
    CheckLibrary();
    // Declared before the decompressor so that it is destroyed after it: closing the cabinet still
    // calls back into this object.
    MemorySystem memory;
    memory.cabinet = bytes;
    Decompressor decompressor(memory);
    mscabd_cabinet* opened = decompressor.OpenCabinet();
    // A cabinet that continues from or into another one is refused, since only this one's bytes
    // are at hand.
    if (!opened || (opened->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB)) != 0)
        return Refused(CabinetProblem::NotACabinet);

    // Every name and the sizes first: nothing is unpacked from a cabinet that is refused.
    std::size_t count = 0;
    std::size_t total = 0;
    for (mscabd_file* file = opened->files; file; file = file->next) {
        if (!IsSafeStoredName(file->filename))
            return Refused(CabinetProblem::UnsafeName, file->filename);
        total += file->length;
        // The limits are inclusive: file 10000 passes and file 10001 is refused, as is the first
        // declared length that takes the sum above 512 MiB.
        if (++count > Cabinet::kMaxFiles || total > Cabinet::kMaxContentBytes)
            return Refused(CabinetProblem::TooLarge);
    }

    Cabinet cabinet;
    // One budget covers all files together; Write takes each block from it.
    memory.outputBudget = Cabinet::kMaxContentBytes;
    for (mscabd_file* file = opened->files; file; file = file->next) {
        CabinetFile unpacked;
        unpacked.name = file->filename;
        unpacked.executable = (file->attribs & MSCAB_ATTRIB_EXEC) != 0;
        memory.output = &unpacked.bytes;
        // A file that unpacks without an error but to another length than its header declares
        // counts as damaged too.
        if (!decompressor.Extract(file) || unpacked.bytes.size() != file->length)
            return Refused(CabinetProblem::Damaged);
        cabinet.files.push_back(std::move(unpacked));
    }
    memory.output = nullptr;
    return cabinet;
}

void WriteCabinetFiles(const std::string& folder, const std::vector<CabinetFile>& files)
{
    for (const CabinetFile& file : files) {
        // The names are tested again at the point of writing, because the list comes from the
        // caller and need not be the result of ReadCabinet.
        if (!IsSafeStoredName(file.name))
            throw PlatformError("The cabinet holds the file name \"" + file.name + "\", which is not allowed");
        const std::string relative = DiskPathOf(file.name);
        // Creates the parents from the outside in: for "data/db/x.bin" first "data", then
        // "data/db". The last part is the file itself and is left to the write.
        for (std::size_t slash = relative.find('/'); slash != std::string::npos;
             slash = relative.find('/', slash + 1)) {
            const std::string parent = folder + "/" + relative.substr(0, slash);
            if (!CreateFolder(parent))
                throw PlatformError("Cannot create the folder \"" + parent + "\"");
        }
        std::string path = folder;
        path += '/';
        path += relative;
        // Has to be asked before the write, after which the file exists in either case.
        const bool existed = FileExists(path);
        WriteFileAtomic(path, file.bytes);
        if (!existed && file.executable)
            ::chmod(path.c_str(), 0755);
    }
}

} // namespace halvora

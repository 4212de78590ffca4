/*
 * Reads, replaces and appends to files, lists folders and takes paths apart. A replacement is
 * written to a temporary file beside the target, synced and renamed over it, then the folder is
 * synced, so a reader opening the path gets the old content or the new, not a mixture. Whole-file
 * reads share one size-limited loop. Failures come back as false or an empty optional, mostly with
 * a log line. The read and write functions take paths as given; DataPath is what joins a relative
 * name to the data folder. One mutex guards that folder and the hook run before the rename.
 */
#include "engine/data/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_set>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng::Files {

namespace {

// Guards FolderSlot and HookSlot. It is not recursive, so code holding it must not call
// DataFolder, SetDataFolder or SetBeforeReplaceHook. The mutex and both slots are function
// statics, built on first use, so static initialisers elsewhere can already call in.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::string& FolderSlot() {
    static std::string folder;
    return folder;
}
BeforeReplaceHook& HookSlot() {
    static BeforeReplaceHook hook;
    return hook;
}

// Reads errno as it is now, so call it before close, unlink or anything else that may change it.
std::string Errno() { return std::strerror(errno); }

// fsync on a file does not cover its entry in the folder; that takes an fsync on the folder
// itself. An empty name, which ParentFolder gives for a bare file name, means the current folder.
bool SyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Both parts in one go, however the system splits the writing.
bool WriteAll(int fd, const void* head, size_t headSize, const void* data, size_t size) {
    // iovec has no const form; writev only reads from these buffers.
    struct iovec parts[2] = {{const_cast<void*>(head), headSize}, {const_cast<void*>(data), size}};
    struct iovec* part = parts;
    int count = 2;
    while (count > 0) {
        // Empty parts are dropped before the call, so a null head of size 0 is allowed.
        if (part->iov_len == 0) {
            ++part;
            --count;
            continue;
        }
        ssize_t n = ::writev(fd, part, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        auto done = static_cast<size_t>(n);
        // After a short write, finished parts are passed over and the current one is advanced.
        // With a head of 3 and data of 10, a write of 5 uses up the head, and the next call starts
        // at data + 2 with 8 bytes left.
        while (count > 0 && done >= part->iov_len) {
            done -= part->iov_len;
            ++part;
            --count;
        }
        if (count > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
    return true;
}

// Temporary files of earlier runs that died between write and rename. Only earlier runs leave
// them (this one renames or removes its own), so each file's folder is swept on its first write.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
    static std::mutex sweptMutex;
    static std::unordered_set<std::string> swept;
    {
        std::lock_guard<std::mutex> lock(sweptMutex);
        if (!swept.insert(folder + "/" + name).second) return;
    }
    std::string prefix = "." + name + ".tmp-";
    // Files with this process's id are kept, as another thread may be writing one right now. The
    // closing "-" stops id 12 from also matching 123.
    std::string own = prefix + std::to_string(::getpid()) + "-";
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string f = it->path().filename().string();
        if (f.rfind(prefix, 0) == 0 && f.rfind(own, 0) != 0) fs::remove(it->path(), ec);
    }
}

// The order of steps carries the guarantee: a rename before the fsync could, after a power loss,
// leave the final name on incomplete content. Until the rename the old file is untouched, whatever
// fails.
bool AtomicWrite(const std::string& path, const void* head, size_t headSize, const void* data, size_t size) {
    std::string folder = ParentFolder(path);
    std::string name = FileName(path);
    if (name.empty()) {
        Log::Errorf("Files", "cannot write \"{}\": no file name", path);
        return false;
    }
    if (!folder.empty() && !CreateDirectories(folder)) {
        Log::Errorf("Files", "cannot write \"{}\": the folder cannot be created", path);
        return false;
    }
    static std::atomic<uint64_t> counter{0};
    // The file sits in the target's own folder because rename works only within one file system.
    // The process id and the counter keep names apart between processes and threads: "d/a.txt"
    // might use "d/.a.txt.tmp-41-0". O_EXCL refuses an existing file instead of writing into it.
    std::string temp = (folder.empty() ? "" : folder + "/") + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Errorf("Files", "cannot write \"{}\": {}", path, Errno());
        return false;
    }
    bool ok = WriteAll(fd, head, headSize, data, size) && ::fsync(fd) == 0;
    std::string why = ok ? "" : Errno();
    // close can be the first to report a failed write. An earlier error keeps its own message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = Errno();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Errorf("Files", "cannot write \"{}\": {}", path, why);
        return false;
    }
    // The hook is copied and then called without the lock, so it can itself use functions that
    // take the mutex.
    BeforeReplaceHook hook;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        hook = HookSlot();
    }
    if (hook && !hook(path, temp)) return false;  // a simulated crash leaves what a real one would
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        why = Errno();
        ::unlink(temp.c_str());
        Log::Errorf("Files", "cannot replace \"{}\": {}", path, why);
        return false;
    }
    // The rename is durable only once the folder entry is on disk.
    if (!SyncFolder(folder)) Log::Warnf("Files", "cannot sync the folder of \"{}\"", path);
    RemoveStaleTemps(folder, name);
    return true;
}

// Gives nullopt on failure, while an empty file gives an empty string, so callers can tell the two
// apart.
std::optional<std::string> ReadRaw(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer and is not logged.
        if (errno != ENOENT && errno != ENOTDIR) Log::Errorf("Files", "cannot read \"{}\": {}", path, Errno());
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Log::Errorf("Files", "cannot read \"{}\": not a file", path);
        return std::nullopt;
    }
    // Tested before the buffer is sized; the test in the loop catches a file that grows past the
    // limit while it is read.
    if (static_cast<uint64_t>(st.st_size) > kMaxReadBytes) {
        ::close(fd);
        Log::Errorf("Files", "cannot read \"{}\": {} bytes is over the limit", path, static_cast<uint64_t>(st.st_size));
        return std::nullopt;
    }
    std::string out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (true) {
        // Only a read of 0 bytes means the end, so there must be room for one more read even when
        // the expected size is reached. A 10-byte file fills its 10 bytes, gets 0 from the extra
        // 4096, and is cut back to 10 below.
        if (got == out.size()) out.resize(out.size() + 4096);  // the file may have grown
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = Errno();
            ::close(fd);
            Log::Errorf("Files", "cannot read \"{}\": {}", path, why);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > kMaxReadBytes) {
            ::close(fd);
            Log::Errorf("Files", "cannot read \"{}\": over the size limit", path);
            return std::nullopt;
        }
    }
    ::close(fd);
    out.resize(got);
    return out;
}

}  // namespace

// Relative values in the environment are ignored, since they would move the folder with the
// working directory. Only the last resort is relative.
std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/slidepark";
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return std::string(home) + "/.local/share/slidepark";
    }
    return "slidepark-data";
}

// The default is worked out on first use and then kept, so later changes to the environment have
// no effect. Setting an empty folder brings the default back. The caller gets a copy, which a
// later SetDataFolder does not alter.
std::string DataFolder() {
    std::lock_guard<std::mutex> lock(Mutex());
    if (FolderSlot().empty()) FolderSlot() = DefaultDataFolder();
    return FolderSlot();
}

// Trailing slashes go because DataPath adds its own; a lone "/" stays as the root.
void SetDataFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::lock_guard<std::mutex> lock(Mutex());
    FolderSlot() = std::move(folder);
}

// Judges the text alone, so the file need not exist. Empty and "." parts are accepted, as in
// "a//b" or "a/./b".
bool IsSafeRelativePath(std::string_view rel) {
    if (rel.empty() || rel.front() == '/') return false;
    if (rel.find('\0') != std::string_view::npos || rel.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound includes the size, so the empty part after a trailing slash is visited too and
    // then ends the loop.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view part = rel.substr(start, end - start);
        if (part == "..") return false;
        // Refuses names of three or more dots as well; a single "." passes.
        if (!part.empty() && part.find_first_not_of('.') == std::string_view::npos && part != ".") return false;
        start = end + 1;
    }
    return true;
}

// On refusal full is left unchanged, so the result must be checked before it is used.
bool DataPath(std::string_view rel, std::string& full) {
    if (!IsSafeRelativePath(rel)) {
        std::string shown(rel.substr(0, 200));
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 0x20) c = '?';  // outside text: no control bytes in the log
        }
        Log::Errorf("Files", "refused the path \"{}\": it would leave the data folder", shown);
        return false;
    }
    full = DataFolder() + "/" + std::string(rel);
    return true;
}

// Drops a leading UTF-8 byte order mark. A file that holds only the mark gives an empty text, not
// nullopt.
std::optional<std::string> ReadText(const std::string& path) {
    auto raw = ReadRaw(path);
    if (raw && raw->size() >= 3 && std::memcmp(raw->data(), "\xEF\xBB\xBF", 3) == 0) raw->erase(0, 3);
    return raw;
}

std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) {
    auto raw = ReadRaw(path);
    if (!raw) return std::nullopt;
    return std::vector<uint8_t>(raw->begin(), raw->end());
}

bool WriteText(const std::string& path, std::string_view text, Bom bom) {
    static const char kBom[3] = {'\xEF', '\xBB', '\xBF'};
    // Never two marks: a text that already starts with one keeps only its own.
    bool addBom = bom == Bom::With && !(text.size() >= 3 && std::memcmp(text.data(), kBom, 3) == 0);
    // With a head size of 0 the mark is not written, though its pointer is still passed.
    return AtomicWrite(path, kBom, addBom ? 3 : 0, text.data(), text.size());
}

bool WriteBytes(const std::string& path, const void* data, size_t size) {
    return AtomicWrite(path, nullptr, 0, data, size);
}

// Writes in place, without the temporary file, so a failure can leave part of the text behind. If
// the file does not end in a newline, one is put first, so new text does not join a half-written
// line: "ab" plus "cd\n" gives "ab\ncd\n". No newline is added at the end; that is up to the
// caller.
bool AppendText(const std::string& path, std::string_view text) {
    std::string folder = ParentFolder(path);
    if (!folder.empty() && !CreateDirectories(folder)) {
        Log::Errorf("Files", "cannot append to \"{}\": the folder cannot be created", path);
        return false;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Errorf("Files", "cannot append to \"{}\": {}", path, Errno());
        return false;
    }
    struct stat st {};
    // An existing empty file counts as created too; the cost is one extra folder sync.
    bool created = ::fstat(fd, &st) == 0 && st.st_size == 0;
    std::string line;
    if (!created && !text.empty()) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') line = "\n";
    }
    line.append(text);
    bool ok = WriteAll(fd, nullptr, 0, line.data(), line.size()) && ::fsync(fd) == 0;
    std::string why = ok ? "" : Errno();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = Errno();
    }
    if (!ok) {
        Log::Errorf("Files", "cannot append to \"{}\": {}", path, why);
        return false;
    }
    if (created) SyncFolder(folder);
    return true;
}

// Passing an error code makes a failed lookup return false instead of throwing; the two checks
// below do the same. Links are followed, so a link to a missing file does not exist here.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (fs::is_directory(path)) return true;
    Log::Errorf("Files", "cannot create the folder \"{}\": {}", path, ec.message());
    return false;
}

// A file that is already gone counts as deleted.
bool Delete(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Log::Errorf("Files", "cannot delete \"{}\": {}", path, Errno());
    return false;
}

// Removes the folder with everything in it. A missing folder is no error and gives true.
bool DeleteDirectory(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) Log::Errorf("Files", "cannot delete the folder \"{}\": {}", path, ec.message());
    return !ec;
}

// Moves regular files only. A missing source or a target kept by overwrite = false gives false
// without a log line.
bool Rename(const std::string& from, const std::string& to, bool overwrite) {
    if (!FileExists(from)) return false;
    if (Exists(to) && !overwrite) return false;
    std::string folder = ParentFolder(to);
    if (!folder.empty() && !CreateDirectories(folder)) return false;
    // rename() replaces the destination in one step, so there is no moment without a file.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Log::Errorf("Files", "cannot rename \"{}\" to \"{}\": {}", from, to, Errno());
        return false;
    }
    SyncFolder(folder);
    return true;
}

// The pattern must cover the whole name, and case matters. '?' stands for one byte, so a
// multi-byte UTF-8 character needs several.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative glob with back-tracking to the last '*'.
    size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first takes nothing; mark remembers where in the name its share ends.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more byte and matching resumes after it. For
            // "a.b.gz" and "*.gz", the first point matches but 'b' does not fit 'g', so the star
            // grows until the second point fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Gives paths that begin with folder, in whatever order the system lists them, so callers that
// need an order must sort. With recursive, the pattern is still compared with the file name alone.
// A missing folder gives an empty list.
std::vector<std::string> List(const std::string& folder, std::string_view pattern, bool recursive) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    // "*.*" means every file, as on the platform, also names without a dot.
    bool all = pattern == "*.*" || pattern == "*";
    auto take = [&](const fs::directory_entry& e) {
        std::error_code fec;
        if (!e.is_regular_file(fec)) return;
        std::string name = e.path().filename().string();
        if (all || MatchesPattern(name, pattern)) out.push_back(e.path().string());
    };
    if (recursive) {
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            take(*it);
        }
    } else {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) take(*it);
    }
    // What was found before the error is still returned.
    if (ec) Log::Warnf("Files", "listing \"{}\" stopped: {}", folder, ec.message());
    return out;
}

// A path that ends in a slash gives an empty name, which AtomicWrite refuses.
std::string FileName(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Includes the point and takes only the last one: "a.tar.gz" gives ".gz". A name such as
// ".profile" is all extension.
std::string Extension(std::string_view path) {
    std::string name = FileName(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Keeps the folder part. A point before the last slash belongs to a folder, so "v1.2/map" stays as
// it is.
std::string WithoutExtension(std::string_view name) {
    std::string n(name);
    size_t slash = n.find_last_of('/');
    size_t dot = n.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) n.erase(dot);
    return n;
}

// Empty means the path has no folder part; callers then skip creating one. "/a" gives "/", so the
// root is not mistaken for that case.
std::string ParentFolder(std::string_view path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// An empty hook turns the step off. A write that has already taken its copy still calls the
// earlier one.
void SetBeforeReplaceHook(BeforeReplaceHook hook) {
    std::lock_guard<std::mutex> lock(Mutex());
    HookSlot() = std::move(hook);
}

}  // namespace eng::Files

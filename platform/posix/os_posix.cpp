// POSIX implementation of the operating-system layer.
//
// A named pipe is a Unix-domain stream socket in a folder that only this user may
// enter. Each message travels as a 4-byte little-endian length and its bytes, so that
// message boundaries and empty messages stay exactly as in a message-mode pipe; a read
// with a buffer shorter than the message reports MoreData like ERROR_MORE_DATA.
#include "platform/os.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <codecvt>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <pthread.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// std::wstring_convert is deprecated but is the standard library's UTF-8 conversion.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace platform {

namespace {

thread_local uint32_t tLastError = 0;

// Codes kept from errno carry this bit; the Windows-like codes below do not.
constexpr uint32_t kErrnoFlag = 0x20000000u;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorInvalidParameter = 87;

void setErrno(int error) { tLastError = kErrnoFlag | static_cast<uint32_t>(error); }

// Sends or receives exactly size bytes; false on error or end of stream.
bool sendAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            tLastError = (errno == EPIPE || errno == ECONNRESET) ? kErrorBrokenPipe
                                                                   : kErrnoFlag | errno;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool receiveAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::recv(fd, p, size, 0);
        if (n == 0) {
            tLastError = kErrorBrokenPipe;
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            tLastError = errno == ECONNRESET ? kErrorBrokenPipe : kErrnoFlag | errno;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The folder of the pipes: VANTREL_PIPE_DIR, else $XDG_RUNTIME_DIR/vantrel, else
// /tmp/vantrel-<uid>. Created with mode 0700; refused unless it is a real folder of this
// user that nobody else may enter.
bool pipeFolder(std::string& folder) {
    std::string base = environmentVariable("VANTREL_PIPE_DIR");
    if (base.empty()) {
        std::string runtime = environmentVariable("XDG_RUNTIME_DIR");
        base = runtime.empty() ? "/tmp/vantrel-" + std::to_string(::geteuid())
                               : runtime + "/vantrel";
    }
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        setErrno(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(base.c_str(), &st) != 0) {
        setErrno(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        tLastError = kErrorAccessDenied;
        return false;
    }
    folder = base;
    return true;
}

bool socketAddress(const std::string& name, sockaddr_un& address, std::string& path) {
    std::string folder;
    if (!pipeFolder(folder)) return false;
    if (name.empty() || name.find('/') != std::string::npos) {
        tLastError = kErrorInvalidParameter;
        return false;
    }
    path = folder + "/" + name;
    if (path.size() >= sizeof(address.sun_path)) {
        tLastError = kErrorInvalidParameter;
        return false;
    }
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::wstring fromUtf8(const std::string& text) {
    std::wstring_convert<std::codecvt_utf8<wchar_t>> convert("", L"");
    return convert.from_bytes(text);
}

// Splits a command line into words: blanks separate, double quotes group.
std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Starts the program of words[0] (searched on PATH when searchPath) through an
// intermediate child that ends at once: the program then belongs to init, and nothing of
// this process waits for it or outlives the call (no thread, no zombie). Between fork and
// exec only async-signal-safe calls are made; the reports travel through a close-on-exec
// pipe as (tag, value) pairs: 'P' with the program's id, 'E' with exec's errno.
bool spawn(const std::vector<std::string>& words, bool searchPath, uint32_t* processId) {
    if (words.empty()) {
        tLastError = kErrorInvalidParameter;
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    int reports[2];
    if (::pipe2(reports, O_CLOEXEC) != 0) {
        setErrno(errno);
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        setErrno(errno);
        ::close(reports[0]);
        ::close(reports[1]);
        return false;
    }
    if (child == 0) {
        ::close(reports[0]);
        ::setsid();  // its own session, like a new console
        const pid_t program = ::fork();
        if (program == 0) {
            if (searchPath)
                ::execvp(argv[0], argv.data());
            else
                ::execv(argv[0], argv.data());
            const int32_t failed[2] = {'E', errno};
            (void)!::write(reports[1], failed, sizeof failed);
            ::_exit(127);
        }
        const int32_t started[2] = {program < 0 ? 'E' : 'P', program < 0 ? errno : program};
        (void)!::write(reports[1], started, sizeof started);
        ::_exit(0);
    }
    ::close(reports[1]);
    int32_t report[4] = {};
    size_t got = 0;
    while (got < sizeof report) {
        ssize_t n = ::read(reports[0], reinterpret_cast<char*>(report) + got, sizeof report - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(reports[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int32_t program = 0, error = 0;
    for (size_t i = 0; i + 1 < got / sizeof(int32_t); i += 2) {
        if (report[i] == 'P') program = report[i + 1];
        if (report[i] == 'E') error = report[i + 1];
    }
    if (error != 0 || program <= 0) {
        tLastError = error == ENOENT ? kErrorFileNotFound : kErrnoFlag | (error ? error : EIO);
        return false;
    }
    if (processId) *processId = static_cast<uint32_t>(program);
    return true;
}

}  // namespace

// ---- errors ---------------------------------------------------------------------------------

uint32_t lastErrorCode() { return tLastError; }
void setLastErrorCode(uint32_t code) { tLastError = code; }

std::string errorText(uint32_t code) {
    switch (code) {
    case 0: return "";
    case kErrorFileNotFound: return "The system cannot find the file specified.";
    case kErrorAccessDenied: return "Access is denied.";
    case kErrorNotEnoughMemory: return "Not enough memory resources are available to process this command.";
    case kErrorInvalidParameter: return "The parameter is incorrect.";
    case kErrorBrokenPipe: return "The pipe has been ended.";
    case kErrorPipeBusy: return "All pipe instances are busy.";
    case kErrorMoreData: return "More data is available.";
    case kErrorPipeConnected: return "There is a process on other end of the pipe.";
    default: break;
    }
    if (code & kErrnoFlag) {
        char buffer[256];
        const char* text = strerror_r(static_cast<int>(code & ~kErrnoFlag), buffer, sizeof buffer);
        return text;
    }
    return "Unknown error " + std::to_string(code) + ".";
}

// ---- named pipes ------------------------------------------------------------------------

struct PipeEnd {
    int listenFd = -1;      // server end: the listening socket
    int fd = -1;            // the connected socket
    std::string path;       // server end: the socket file it bound
    ino_t boundInode = 0;   // ... and its inode, so that close removes only our own file
    uint32_t remaining = 0; // bytes left of the message being read
    bool inMessage = false;
    uint32_t peerProcess = 0;
};

Pipe createPipeServer(const std::string& name) {
    sockaddr_un address;
    std::string path;
    if (!socketAddress(name, address, path)) return nullptr;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setErrno(errno);
        return nullptr;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EADDRINUSE) {
            setErrno(errno);
            ::close(fd);
            return nullptr;
        }
        // The name exists: a live server keeps it (first instance only); a stale file
        // left by a process that ended is removed.
        int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        bool live = probe >= 0 &&
                    (::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ||
                     errno == EAGAIN);  // a full backlog is a live server too
        int probeError = errno;
        if (probe >= 0) ::close(probe);
        struct stat st {};
        if (live || probeError != ECONNREFUSED || ::lstat(path.c_str(), &st) != 0 ||
            !S_ISSOCK(st.st_mode) || ::unlink(path.c_str()) != 0 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            tLastError = kErrorAccessDenied;
            ::close(fd);
            return nullptr;
        }
    }
    if (::listen(fd, 8) != 0) {
        setErrno(errno);
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    struct stat st {};
    ::lstat(path.c_str(), &st);
    Pipe pipe = new PipeEnd;
    pipe->listenFd = fd;
    pipe->path = path;
    pipe->boundInode = st.st_ino;
    return pipe;
}

bool connectPipe(Pipe pipe) {
    if (!pipe || pipe->listenFd < 0) {
        tLastError = kErrorInvalidParameter;
        return false;
    }
    if (pipe->fd >= 0) {
        tLastError = kErrorPipeConnected;
        return true;
    }
    for (;;) {
        int fd = ::accept4(pipe->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            setErrno(errno);
            return false;
        }
        ucred credentials {};
        socklen_t size = sizeof credentials;
        bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0;
        // Another user's process counts as unknown, whatever its id.
        pipe->peerProcess = known && credentials.uid == ::geteuid()
                                ? static_cast<uint32_t>(credentials.pid)
                                : 0;
        pipe->fd = fd;
        pipe->inMessage = false;
        pipe->remaining = 0;
        return true;
    }
}

uint32_t pipeClientProcessId(Pipe pipe) { return pipe ? pipe->peerProcess : 0; }

void flushPipe(Pipe) {}

void disconnectPipe(Pipe pipe) {
    if (!pipe || pipe->listenFd < 0 || pipe->fd < 0) return;
    ::shutdown(pipe->fd, SHUT_RDWR);
    ::close(pipe->fd);
    pipe->fd = -1;
    pipe->peerProcess = 0;
}

void closePipe(Pipe pipe) {
    if (!pipe) return;
    if (pipe->fd >= 0) ::close(pipe->fd);
    if (pipe->listenFd >= 0) {
        struct stat st {};
        if (::lstat(pipe->path.c_str(), &st) == 0 && st.st_ino == pipe->boundInode)
            ::unlink(pipe->path.c_str());
        ::close(pipe->listenFd);
    }
    delete pipe;
}

Pipe openPipeClient(const std::string& name) {
    sockaddr_un address;
    std::string path;
    if (!socketAddress(name, address, path)) return nullptr;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setErrno(errno);
        return nullptr;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        ::close(fd);
        tLastError = (error == ENOENT || error == ECONNREFUSED) ? kErrorFileNotFound
                     : error == EACCES                          ? kErrorAccessDenied
                                                                : kErrnoFlag | error;
        return nullptr;
    }
    Pipe pipe = new PipeEnd;
    pipe->fd = fd;
    tLastError = 0;
    return pipe;
}

ReadResult readPipe(Pipe pipe, void* buffer, uint32_t size, uint32_t* bytesRead) {
    *bytesRead = 0;
    if (!pipe || pipe->fd < 0) {
        tLastError = kErrorBrokenPipe;
        return ReadResult::Failed;
    }
    if (!pipe->inMessage) {
        unsigned char header[4];
        if (!receiveAll(pipe->fd, header, sizeof header)) return ReadResult::Failed;
        pipe->remaining = uint32_t(header[0]) | uint32_t(header[1]) << 8 |
                          uint32_t(header[2]) << 16 | uint32_t(header[3]) << 24;
        pipe->inMessage = true;
    }
    uint32_t count = pipe->remaining < size ? pipe->remaining : size;
    if (!receiveAll(pipe->fd, buffer, count)) return ReadResult::Failed;
    pipe->remaining -= count;
    *bytesRead = count;
    if (pipe->remaining > 0) {
        tLastError = kErrorMoreData;
        return ReadResult::MoreData;
    }
    pipe->inMessage = false;
    return ReadResult::Complete;
}

bool writePipe(Pipe pipe, const void* data, uint32_t size, uint32_t* bytesWritten) {
    *bytesWritten = 0;
    if (!pipe || pipe->fd < 0) {
        tLastError = kErrorBrokenPipe;
        return false;
    }
    unsigned char header[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                               static_cast<unsigned char>(size >> 16),
                               static_cast<unsigned char>(size >> 24)};
    if (!sendAll(pipe->fd, header, sizeof header) || !sendAll(pipe->fd, data, size)) return false;
    *bytesWritten = size;
    return true;
}

// ---- processes --------------------------------------------------------------------------

uint32_t currentProcessId() { return static_cast<uint32_t>(::getpid()); }

bool startProcess(const std::wstring& commandLine, const std::wstring&, uint32_t* processId) {
    std::string narrow;
    for (wchar_t c : commandLine) {
        if (c <= 0 || c > 0x7f) {  // the command line is plain ASCII
            tLastError = kErrorInvalidParameter;
            return false;
        }
        narrow += static_cast<char>(c);
    }
    return spawn(splitCommandLine(narrow), false, processId);
}

// ---- threads ------------------------------------------------------------------------------

struct ThreadEnd {
    pthread_t thread;
    ThreadFunction function;
    void* argument;
};

namespace {
void* threadTrampoline(void* end) {
    ThreadEnd* t = static_cast<ThreadEnd*>(end);
    t->function(t->argument);
    return nullptr;
}
std::atomic<uint32_t> gThreadIds{1};
}  // namespace

Thread startThread(ThreadFunction function, void* argument, uint32_t* threadId) {
    Thread t = new ThreadEnd{pthread_t(), function, argument};
    int error = ::pthread_create(&t->thread, nullptr, threadTrampoline, t);
    if (error != 0) {
        delete t;
        setErrno(error);
        return nullptr;
    }
    if (threadId) *threadId = gThreadIds++;
    return t;
}

void joinThread(Thread thread) {
    if (!thread) return;
    ::pthread_join(thread->thread, nullptr);
    delete thread;
}

void sleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---- process heap ---------------------------------------------------------------------------

void* heapAllocate(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) tLastError = kErrorNotEnoughMemory;
    return p;
}

void* heapResize(void* block, size_t size) {
    void* p = std::realloc(block, size ? size : 1);
    if (!p) tLastError = kErrorNotEnoughMemory;
    return p;
}

void heapRelease(void* block) { std::free(block); }

// ---- folders and the shell -----------------------------------------------------------------

std::wstring tempFolder() {
    std::string folder = environmentVariable("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    if (folder.back() != '/') folder += '/';
    return fromUtf8(folder);
}

std::wstring createPrivateFolder(const std::string& prefix) {
    std::string pattern = toSystemCodePage(tempFolder()) + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {  // mode 0700, fails rather than reuse a name
        setErrno(errno);
        return L"";
    }
    return fromUtf8(name.data());
}

std::string toSystemCodePage(const std::wstring& text) {
    std::wstring_convert<std::codecvt_utf8<wchar_t>> convert("?", L"");
    return convert.to_bytes(text);
}

namespace {

// Wide text of UTF-16 units as UTF-8 (a unit above 0xFFFF, as a 32-bit wchar_t may hold, is
// taken as the character itself).
std::string utf8Path(const std::wstring& path) {
    std::u16string units;
    units.reserve(path.size());
    for (wchar_t c : path) {
        const uint32_t v = static_cast<uint32_t>(c);
        if (v > 0xFFFF && v <= 0x10FFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(v > 0xFFFF ? 0xFFFD : v));
        }
    }
    return encodeCodePage(units, 65001);
}

}  // namespace

bool writeNewFile(const std::wstring& path, const void* data, size_t size) {
    const std::string name = utf8Path(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        tLastError = errno == EEXIST ? kErrorFileExists : kErrnoFlag | static_cast<uint32_t>(errno);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    bool ok = true;
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            setErrno(n < 0 ? errno : EIO);
            ok = false;
            break;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && ok) {
        setErrno(errno);
        ok = false;
    }
    if (!ok) ::unlink(name.c_str());
    return ok;
}

int replaceFile(const std::wstring& source, const std::wstring& target) {
    if (::rename(utf8Path(source).c_str(), utf8Path(target).c_str()) == 0) return 0;
    const int error = errno;
    setErrno(error);
    return error;
}

bool removeFile(const std::wstring& path) {
    if (::unlink(utf8Path(path).c_str()) == 0) return true;
    setErrno(errno);
    return false;
}

bool pathExists(const std::wstring& path) {
    struct stat st {};
    return ::lstat(utf8Path(path).c_str(), &st) == 0;
}

bool fileOpensAt(const std::wstring& path) {
    struct stat st {};
    return ::stat(utf8Path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string commonDataFolder() {
    std::string folder = environmentVariable("VANTREL_COMMON_DATA_DIR");
    return folder.empty() ? "/var/tmp" : folder;
}

std::wstring executablePath() {
    std::vector<char> buffer(4096);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) {
        setErrno(n < 0 ? errno : ENAMETOOLONG);
        return L"";
    }
    return fromUtf8(std::string(buffer.data(), static_cast<size_t>(n)));
}

void shellOpen(const std::string& target) {
    std::string log = environmentVariable("VANTREL_SHELL_OPEN_LOG");
    if (!log.empty()) {
        if (FILE* f = std::fopen(log.c_str(), "a")) {
            std::fprintf(f, "%s\n", target.c_str());
            std::fclose(f);
        }
        return;
    }
    spawn({"xdg-open", target}, true, nullptr);
}

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void setEnvironmentVariable(const char* name, const std::string& value) {
    if (value.empty())
        ::unsetenv(name);
    else
        ::setenv(name, value.c_str(), 1);
}

// ---- shared libraries ------------------------------------------------------------------------

Library loadLibrary(const std::string& path) {
    return reinterpret_cast<Library>(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* findSymbol(Library library, const char* name) {
    return library ? ::dlsym(reinterpret_cast<void*>(library), name) : nullptr;
}

void unloadLibrary(Library library) {
    if (library) ::dlclose(reinterpret_cast<void*>(library));
}

std::string libraryErrorText() {
    const char* text = ::dlerror();
    return text ? text : "";
}

char folderSeparator() { return '/'; }

}  // namespace platform

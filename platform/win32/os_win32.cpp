// Win32 implementation of the operating-system layer.
#include "platform/os.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#ifndef PIPE_REJECT_REMOTE_CLIENTS
#define PIPE_REJECT_REMOTE_CLIENTS 0x00000008
#endif

namespace platform {

// ---- errors ---------------------------------------------------------------------------------

uint32_t lastErrorCode() { return ::GetLastError(); }
void setLastErrorCode(uint32_t code) { ::SetLastError(code); }

std::string errorText(uint32_t code) {
    if (code == 0) return "";
    LPSTR buffer = nullptr;
    DWORD size = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = buffer && size ? std::string(buffer, size) : std::string();
    if (buffer) ::LocalFree(buffer);
    return text;
}

// ---- named pipes ------------------------------------------------------------------------

struct PipeEnd {
    HANDLE handle;
};

namespace {
std::string pipePath(const std::string& name) { return "\\\\.\\pipe\\" + name; }
}  // namespace

Pipe createPipeServer(const std::string& name) {
    const std::string path = pipePath(name);  // freed after the error is read
    HANDLE h = ::CreateNamedPipeA(
        path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        kPipeMaxInstances, kPipeBufferSize, kPipeBufferSize, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return new PipeEnd{h};
}

bool connectPipe(Pipe pipe) {
    if (::ConnectNamedPipe(pipe->handle, nullptr)) return true;
    return ::GetLastError() == ERROR_PIPE_CONNECTED;
}

uint32_t pipeClientProcessId(Pipe pipe) {
    ULONG id = 0;
    return ::GetNamedPipeClientProcessId(pipe->handle, &id) ? id : 0;
}

void flushPipe(Pipe pipe) { ::FlushFileBuffers(pipe->handle); }
void disconnectPipe(Pipe pipe) { ::DisconnectNamedPipe(pipe->handle); }

void closePipe(Pipe pipe) {
    if (!pipe) return;
    ::CloseHandle(pipe->handle);
    delete pipe;
}

Pipe openPipeClient(const std::string& name) {
    std::string path = pipePath(name);
    std::wstring wide(path.begin(), path.end());
    HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             0, nullptr);
    DWORD error = ::GetLastError();
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    DWORD mode = PIPE_READMODE_MESSAGE;
    ::SetNamedPipeHandleState(h, &mode, nullptr, nullptr);
    ::SetLastError(error);  // the caller reports the open's own result
    return new PipeEnd{h};
}

ReadResult readPipe(Pipe pipe, void* buffer, uint32_t size, uint32_t* bytesRead) {
    DWORD n = 0;
    BOOL ok = ::ReadFile(pipe->handle, buffer, size, &n, nullptr);
    *bytesRead = n;
    if (ok) return ReadResult::Complete;
    return ::GetLastError() == ERROR_MORE_DATA ? ReadResult::MoreData : ReadResult::Failed;
}

bool writePipe(Pipe pipe, const void* data, uint32_t size, uint32_t* bytesWritten) {
    DWORD n = 0;
    BOOL ok = ::WriteFile(pipe->handle, data, size, &n, nullptr);
    *bytesWritten = n;
    return ok != FALSE;
}

// ---- processes --------------------------------------------------------------------------

uint32_t currentProcessId() { return ::GetCurrentProcessId(); }

bool startProcess(const std::wstring& commandLine, const std::wstring& consoleTitle,
                  uint32_t* processId) {
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    std::vector<wchar_t> title(consoleTitle.begin(), consoleTitle.end());
    title.push_back(0);
    STARTUPINFOW startup;
    ::ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.lpTitle = title.data();
    startup.dwXSize = 800;
    startup.dwYSize = 600;
    startup.dwXCountChars = 80;
    startup.dwYCountChars = 15;
    startup.dwFlags = 0;  // none of the sizes takes effect; only the title is used
    PROCESS_INFORMATION process;
    ::ZeroMemory(&process, sizeof process);
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                          &startup, &process)) {
        // The buffers are released after return; the caller reads the start's own error.
        const DWORD error = ::GetLastError();
        line.clear();
        title.clear();
        line.shrink_to_fit();
        title.shrink_to_fit();
        ::SetLastError(error);
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (processId) *processId = process.dwProcessId;
    return true;
}

// ---- threads ------------------------------------------------------------------------------

struct ThreadEnd {
    HANDLE handle;
    ThreadFunction function;
    void* argument;
};

namespace {
DWORD WINAPI threadTrampoline(LPVOID end) {
    ThreadEnd* t = static_cast<ThreadEnd*>(end);
    return t->function(t->argument);
}
}  // namespace

Thread startThread(ThreadFunction function, void* argument, uint32_t* threadId) {
    Thread t = new ThreadEnd{nullptr, function, argument};
    DWORD id = 0;
    t->handle = ::CreateThread(nullptr, 0, threadTrampoline, t, 0, &id);
    if (!t->handle) {
        DWORD error = ::GetLastError();
        delete t;
        ::SetLastError(error);
        return nullptr;
    }
    if (threadId) *threadId = id;
    return t;
}

void joinThread(Thread thread) {
    if (!thread) return;
    ::WaitForSingleObject(thread->handle, INFINITE);
    ::CloseHandle(thread->handle);
    delete thread;
}

void sleepMilliseconds(uint32_t milliseconds) { ::Sleep(milliseconds); }

// ---- process heap ---------------------------------------------------------------------------

void* heapAllocate(size_t size) { return ::HeapAlloc(::GetProcessHeap(), 0, size ? size : 1); }

void* heapResize(void* block, size_t size) {
    return ::HeapReAlloc(::GetProcessHeap(), 0, block, size ? size : 1);
}

void heapRelease(void* block) {
    if (block) ::HeapFree(::GetProcessHeap(), 0, block);
}

// ---- folders and the shell -----------------------------------------------------------------

std::wstring tempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    return n > 0 && n <= MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

std::wstring createPrivateFolder(const std::string& prefix) {
    const std::wstring base = tempFolder();
    if (base.empty()) return L"";
    static volatile LONG counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::wstring path = base;
        for (char c : prefix) path += static_cast<wchar_t>(static_cast<unsigned char>(c));
        path += std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(::InterlockedIncrement(&counter)) + L"-" +
                std::to_wstring(::GetTickCount());
        if (::CreateDirectoryW(path.c_str(), nullptr)) return path;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return L"";
    }
    return L"";
}

std::string toSystemCodePage(const std::wstring& text) {
    if (text.empty()) return "";
    int n = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                  0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                              nullptr, nullptr);
    return out;
}

bool writeNewFile(const std::wstring& path, const void* data, size_t size) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_ALREADY_EXISTS) ::SetLastError(ERROR_FILE_EXISTS);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    bool ok = true;
    while (ok && size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        ok = ::WriteFile(h, p, chunk, &written, nullptr) && written > 0;
        p += written;
        size -= written;
    }
    DWORD error = ok ? 0 : ::GetLastError();
    if (!::CloseHandle(h) && ok) {
        ok = false;
        error = ::GetLastError();
    }
    if (!ok) {
        ::DeleteFileW(path.c_str());
        ::SetLastError(error);
    }
    return ok;
}

int replaceFile(const std::wstring& source, const std::wstring& target) {
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return static_cast<int>(::GetLastError());
}

bool removeFile(const std::wstring& path) { return ::DeleteFileW(path.c_str()) != 0; }

bool pathExists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool fileOpensAt(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string commonDataFolder() {
    char buffer[MAX_PATH];
    if (::SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, buffer) != S_OK) return "";
    return buffer;
}

std::wstring executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0) return L"";
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);  // cut off: try a longer buffer
    }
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
    ::ShellExecuteA(nullptr, nullptr, target.c_str(), nullptr, nullptr, SW_SHOW);
}

std::string environmentVariable(const char* name) {
    DWORD n = ::GetEnvironmentVariableA(name, nullptr, 0);
    if (n == 0) return "";
    std::string value(n, '\0');
    n = ::GetEnvironmentVariableA(name, &value[0], n);
    value.resize(n);
    return value;
}

void setEnvironmentVariable(const char* name, const std::string& value) {
    ::SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
}

// ---- shared libraries ------------------------------------------------------------------------

Library loadLibrary(const std::string& path) {
    return reinterpret_cast<Library>(::LoadLibraryA(path.c_str()));
}

void* findSymbol(Library library, const char* name) {
    return library ? reinterpret_cast<void*>(
                         ::GetProcAddress(reinterpret_cast<HMODULE>(library), name))
                   : nullptr;
}

void unloadLibrary(Library library) {
    if (library) ::FreeLibrary(reinterpret_cast<HMODULE>(library));
}

std::string libraryErrorText() { return errorText(::GetLastError()); }

char folderSeparator() { return '\\'; }

}  // namespace platform

// The few operating-system calls of the plug-ins. One implementation for Win32
// (platform/win32) and one for POSIX (platform/posix, written for Linux: it uses
// accept4, SO_PEERCRED and MSG_NOSIGNAL); nothing outside this layer includes a system
// header of its own for these jobs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// ---- errors -------------------------------------------------------------------
// The calling thread's last error code (GetLastError on Win32, the layer's own
// thread-local code on POSIX, set by every call below that fails).
uint32_t lastErrorCode();
void setLastErrorCode(uint32_t code);
// The system's message text for a code; empty for 0.
std::string errorText(uint32_t code);

// Codes that callers test. Same values on both platforms.
constexpr uint32_t kErrorBrokenPipe = 109;     // ERROR_BROKEN_PIPE
constexpr uint32_t kErrorMoreData = 234;       // ERROR_MORE_DATA
constexpr uint32_t kErrorPipeConnected = 535;  // ERROR_PIPE_CONNECTED
constexpr uint32_t kErrorPipeBusy = 231;       // ERROR_PIPE_BUSY

// ---- named pipes (message mode) ---------------------------------------------------
// An opaque pipe end; nullptr is "no pipe".
struct PipeEnd;
using Pipe = PipeEnd*;

constexpr uint32_t kPipeBufferSize = 131072;  // 0x20000, both directions
constexpr uint32_t kPipeMaxInstances = 255;   // PIPE_UNLIMITED_INSTANCES

// Creates the server end of "\\.\pipe\<name>": duplex, message type and read mode,
// blocking, 255 instances, 131072-byte buffers, default time-out, first instance
// only, local clients only. nullptr on failure (last error set).
Pipe createPipeServer(const std::string& name);
// Waits without limit for a client. True when one connected, also when it had
// connected before the call (ERROR_PIPE_CONNECTED).
bool connectPipe(Pipe pipe);
// Process id of the connected client; 0 when unknown.
uint32_t pipeClientProcessId(Pipe pipe);
void flushPipe(Pipe pipe);
void disconnectPipe(Pipe pipe);
void closePipe(Pipe pipe);

// Opens "\\.\pipe\<name>" as a client for reading and writing in message read mode.
// nullptr on failure (last error set).
Pipe openPipeClient(const std::string& name);

enum class ReadResult { Complete, MoreData, Failed };
// Reads up to size bytes of the current message. MoreData: the message goes on
// (ERROR_MORE_DATA); Failed: last error set (ERROR_BROKEN_PIPE once the peer closed).
ReadResult readPipe(Pipe pipe, void* buffer, uint32_t size, uint32_t* bytesRead);
// One write; a 0-byte write sends an empty message. False on failure (last error set).
bool writePipe(Pipe pipe, const void* data, uint32_t size, uint32_t* bytesWritten);

// ---- processes ----------------------------------------------------------------------
uint32_t currentProcessId();
// Starts the program named by the first (quoted) word of commandLine in a new console,
// with the caller's environment and folder; the process and thread handles are not
// kept. On POSIX the line is split into words (double quotes group) and no shell is
// involved. True on success with the new process id.
bool startProcess(const std::wstring& commandLine, const std::wstring& consoleTitle,
                  uint32_t* processId);

// ---- threads ---------------------------------------------------------------------------
struct ThreadEnd;
using Thread = ThreadEnd*;
using ThreadFunction = unsigned (*)(void* argument);
// Starts a thread at once; nullptr on failure (last error set).
Thread startThread(ThreadFunction function, void* argument, uint32_t* threadId);
// Waits for the thread without limit and releases it.
void joinThread(Thread thread);
void sleepMilliseconds(uint32_t milliseconds);

// ---- process heap -------------------------------------------------------------------
void* heapAllocate(size_t size);
void* heapResize(void* block, size_t size);  // nullptr on failure; block stays valid
void heapRelease(void* block);

// ---- folders and the shell -------------------------------------------------------------
// The temporary folder with its closing separator (GetTempPathW).
std::wstring tempFolder();
// Creates a new folder in the temporary folder, named prefix and a unique ending, that
// only this user may enter (mode 0700 on POSIX; on Windows the user's temporary folder is
// private already). Never an existing folder. Its path without a closing separator, or
// empty on failure (last error set).
std::wstring createPrivateFolder(const std::string& prefix);
// The wide text in the system's 8-bit code page (Win32) or UTF-8 (POSIX).
std::string toSystemCodePage(const std::wstring& text);
// The common application data folder, without a closing separator (SHGetFolderPathA).
std::string commonDataFolder();
// The real path of the running program's file (GetModuleFileNameW; /proc/self/exe on
// Linux), whatever folder or PATH it was started from; empty when unknown.
std::wstring executablePath();
// Opens a document or address with the shell's default action (ShellExecuteA with
// SW_SHOW; xdg-open on POSIX). The result is not reported. When the environment
// variable VANTREL_SHELL_OPEN_LOG names a file, the target is appended to it as one
// line instead (simulated hosts and tests).
void shellOpen(const std::string& target);
// An environment variable; empty when it is not set.
std::string environmentVariable(const char* name);
// Sets (or, with an empty value, removes) a variable of this process; started
// programs inherit it.
void setEnvironmentVariable(const char* name, const std::string& value);

// ---- files by wide path -------------------------------------------------------------------
// Wide paths hold UTF-16 units (the wide API on Win32; on POSIX the units are decoded,
// surrogate pairs included, and passed as UTF-8).
constexpr uint32_t kErrorFileExists = 80;  // ERROR_FILE_EXISTS
// Creates a new file (never one that is there, nor through a link) and writes the bytes.
// False on failure (last error set; kErrorFileExists when something is at the path);
// a file that was created but not written whole is removed again.
bool writeNewFile(const std::wstring& path, const void* data, size_t size);
// Renames source onto target in one step, replacing a file at target. 0 on success, else
// the system's error number (errno on POSIX, GetLastError on Win32).
int replaceFile(const std::wstring& source, const std::wstring& target);
bool removeFile(const std::wstring& path);
// True when anything (file, folder, link) is at the path.
bool pathExists(const std::wstring& path);
// True when opening the path would open a file (no folder): the file system's own lookup,
// which on Win32 ignores letter case (and knows short names), so that "a.WAFANFX" answers
// for "A.wafanfx"; on POSIX the exact name (a link counts by what it points at).
bool fileOpensAt(const std::wstring& path);

// ---- 8-bit text in a Windows code page (1250, 1252, 65001, ...) --------------------------------
// Bytes to UTF-16; bytes the code page cannot read become U+FFFD. An unknown code page
// gives one U+FFFD per byte.
std::u16string decodeCodePage(const char* bytes, size_t length, unsigned codePage);
// UTF-16 to the code page; characters it cannot hold become "?". An unknown code page
// gives one "?" per unit.
std::string encodeCodePage(const std::u16string& text, unsigned codePage);

// ---- shared libraries (used by the simulated hosts) -----------------------------------------
struct LibraryEnd;
using Library = LibraryEnd*;
// LoadLibraryA / dlopen; nullptr on failure (errorText of lastErrorCode, or
// libraryErrorText on POSIX, tells why).
Library loadLibrary(const std::string& path);
void* findSymbol(Library library, const char* name);
void unloadLibrary(Library library);
std::string libraryErrorText();

// The folder separator of this platform: '\\' or '/'.
char folderSeparator();

}  // namespace platform

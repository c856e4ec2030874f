// The host's support library as the add-on sees it: Unicode strings with character
// codes, handles and pointers of the host memory manager, the debug output, threads,
// the clock, the system beep and the alert dialog.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using Int16 = int16_t;
using UInt16 = uint16_t;
using Int32 = int32_t;
using UInt32 = uint32_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using GSErrCode = Int32;
using UniChar = char16_t;
using GSPtr = char*;
using GSHandle = char**;
using GSConstHandle = const char* const*;
using GSSize = Int64;

constexpr GSErrCode NoError = 0;

// Character codes of 8-bit text. CC_Default is the host's default code, a setting of
// the host (Windows-1250 unless the host says otherwise).
enum GSCharCode : Int32 {
    CC_Default = 0,
    CC_WestEurope = 1,   // Windows-1252
    CC_Greek = 2,        // Windows-1253
    CC_Turkish = 3,      // Windows-1254
    CC_Hebrew = 4,       // Windows-1255
    CC_Arabic = 5,       // Windows-1256
    CC_Baltic = 6,       // Windows-1257
    CC_Vietnamese = 7,   // Windows-1258
    CC_Thai = 8,         // Windows-874
    CC_Japanese = 9,     // Shift-JIS (932)
    CC_Korean = 10,      // 949
    CC_Russian = 11,     // Windows-1251
    CC_EastEurope = 12,  // Windows-1250
    CC_SimpChinese = 13, // 936
    CC_TradChinese = 14, // 950
    CC_UTF8 = 99,
};

namespace GS {

// A host text: UTF-16 code units. 8-bit text goes in and out with a character code.
class UniString {
public:
    class CStr {
    public:
        explicit CStr(std::string bytes) : bytes_(std::move(bytes)) {}
        const char* Get() const { return bytes_.c_str(); }
        size_t GetLength() const { return bytes_.size(); }

    private:
        std::string bytes_;
    };

    UniString() = default;
    UniString(const char* text, GSCharCode code = CC_Default);
    UniString(const char* text, size_t length, GSCharCode code);
    UniString(const UniChar* text);
    static UniString FromUStr(const UniChar* text, size_t length);

    CStr ToCStr(GSCharCode code = CC_Default) const;
    const UniChar* ToUStr() const { return units_.c_str(); }
    UInt32 GetLength() const { return static_cast<UInt32>(units_.size()); }
    bool IsEmpty() const { return units_.empty(); }
    UniChar operator[](UInt32 index) const { return units_[index]; }

    // Replaces every occurrence of what by with; gives the number of replacements.
    UInt32 ReplaceAll(const UniString& what, const UniString& with);
    UniString& Append(const UniString& other);
    UniString& operator+=(const UniString& other) { return Append(other); }
    UniString operator+(const UniString& other) const;
    bool operator==(const UniString& other) const { return units_ == other.units_; }
    bool operator!=(const UniString& other) const { return units_ != other.units_; }
    bool IsEqual(const UniString& other) const { return units_ == other.units_; }

    const std::u16string& units() const { return units_; }

private:
    std::u16string units_;
};

// A unit of work for a thread.
class Runnable {
public:
    virtual ~Runnable();
    virtual void Run() = 0;
};

// Owns the runnable that a thread runs.
using RunnableTask = std::shared_ptr<Runnable>;

class Thread {
public:
    Thread(const RunnableTask& task, const UniString& name);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Start();
    // Waits for the thread's end (without limit when waitForever is true).
    void Join(bool waitForever = true);
    bool IsStarted() const { return handle_ != 0; }

private:
    static void Main(void* self);
    RunnableTask task_;
    UniString name_;
    uint64_t handle_ = 0;
};

class ClockManager {
public:
    void Sleep(double seconds);
};
extern ClockManager clockManager;

// The host memory manager.
class MemoryManager {
public:
    static GSPtr AllocatePtr(GSSize size, bool clear);
    static void FreePtr(GSPtr pointer);
};

}  // namespace GS

// Handles: movable blocks of the host memory manager.
constexpr Int32 ALLOCATE_CLEAR = 2;
GSHandle BMAllocateHandle(GSSize size, Int32 flags, Int32 reserved);
GSHandle BMReallocHandle(GSHandle handle, GSSize size, Int32 flags, Int32 reserved);
GSSize BMGetHandleSize(GSConstHandle handle);
void BMKillHandle(GSHandle* handle);
GSPtr BMAllocatePtr(GSSize size, Int32 flags, Int32 reserved);
void BMKillPtr(GSPtr* pointer);

// Copies a NUL-terminated text (with its NUL).
void CHCopyC(const char* source, char* destination);

// 8-bit text to 16-bit characters and back (the ArchiCAD 20 host's conversions): the
// number of characters or bytes written, at most the destination's size.
Int32 CHANSI2Unicode(const char* source, Int32 sourceLength, UniChar* destination,
                     Int32 destinationSize, GSCharCode code);
Int32 CHUnicode2ANSI(const UniChar* source, Int32 sourceLength, char* destination,
                     Int32 destinationSize, GSCharCode code);

// The host's debug output, printf-style.
void DBPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void GSSysBeep();

// The alert dialog: gives the number of the button pressed (1 to 3).
enum DGAlertType : Int16 { DG_ERROR = -1, DG_WARNING = -2, DG_INFORMATION = -3 };
short DGAlert(short type, const GS::UniString& title, const GS::UniString& largeText,
              const GS::UniString& smallText, const GS::UniString& button1,
              const GS::UniString& button2 = GS::UniString(),
              const GS::UniString& button3 = GS::UniString());

// Object basics of the host API: reference-counted objects, their smart pointer,
// runtime classes and the host's exceptions.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "allplan/hostapi.h"
#include "allplan/mfc.h"

namespace boost {
class exception;
}
namespace std {
class exception;
}

// ---- exceptions (thrown as pointers, deleted by the catcher) -----------------------
class ALLPLANHOST_API CNOI_AppException {
public:
    explicit CNOI_AppException(std::wstring message = L"");
    virtual ~CNOI_AppException();
    // The class name, the message and, when set, the source.
    virtual std::wstring PrintReport() const;
    virtual const wchar_t* ExceptionName() const;
    void Source(const std::wstring& source) { source_ = source; }
    const std::wstring& Source() const { return source_; }
    const std::wstring& Message() const { return message_; }

private:
    std::wstring message_;
    std::wstring source_;
};

// Raised when code reaches through an empty CNOI_SmartPtr.
class ALLPLANHOST_API CNOI_NullReferenceException : public CNOI_AppException {
public:
    explicit CNOI_NullReferenceException(std::wstring message = L"null reference");
    const wchar_t* ExceptionName() const override;
};

// Wraps an error of another kind so that it reports like the host's own.
class ALLPLANHOST_API CNOI_AppForeignException : public CNOI_AppException {
public:
    CNOI_AppForeignException();  // an error of unknown kind
    explicit CNOI_AppForeignException(const std::exception& error);
    explicit CNOI_AppForeignException(CException* error);
    explicit CNOI_AppForeignException(const _com_error& error);
    explicit CNOI_AppForeignException(const boost::exception& error);
    const wchar_t* ExceptionName() const override;
};

[[noreturn]] ALLPLANHOST_API void CNOI_ThrowNullReference(const char* typeName);

// ---- runtime classes -----------------------------------------------------------------
struct ALLPLANHOST_API CNOI_RuntimeClass {
    const wchar_t* name;
    const CNOI_RuntimeClass* base;
    bool IsDerivedFrom(const CNOI_RuntimeClass* other) const;
};

// ---- reference-counted objects ----------------------------------------------------------
class ALLPLANHOST_API CNOI_Object {
public:
    CNOI_Object();
    virtual ~CNOI_Object();

    // Every setter calls it before it changes the object: inside a transaction the
    // object's state is saved once, so that an abort can restore it.
    void Changing() const;
    // The object's own state, to be restored by calling the result; empty for a class
    // whose state cannot change.
    virtual std::function<void()> CaptureState() const;

    void AddRef() const { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    long RefCount() const { return refs_.load(); }

    static const CNOI_RuntimeClass* ExtractRuntimeClass();
    virtual const CNOI_RuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CNOI_RuntimeClass* runtimeClass) const;
    // The object's class name, such as "CNOI_ArchWall".
    std::wstring GetNOIClassName() const;

    // The host's walks over its model mark each object they reach (walk: a number of its
    // own for each walk, never 0); false when this walk reached the object before.
    bool MarkWalked(unsigned walk) const {
        if (walk_ == walk) return false;
        walk_ = walk;
        return true;
    }

protected:
    // Copies carry the state, never the references (used by CaptureState).
    CNOI_Object(const CNOI_Object&);
    CNOI_Object& operator=(const CNOI_Object&) { return *this; }

private:
    mutable std::atomic<long> refs_{0};
    mutable unsigned walk_ = 0;  // the last walk that reached it; never copied
};


// Holds a reference; reaching through an empty one raises CNOI_NullReferenceException.
template <class T>
class CNOI_SmartPtr {
public:
    CNOI_SmartPtr() = default;
    CNOI_SmartPtr(std::nullptr_t) {}
    CNOI_SmartPtr(T* object) : p_(object) {
        if (p_) p_->AddRef();
    }
    CNOI_SmartPtr(const CNOI_SmartPtr& other) : CNOI_SmartPtr(other.p_) {}
    CNOI_SmartPtr(CNOI_SmartPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    CNOI_SmartPtr(const CNOI_SmartPtr<U>& other) : CNOI_SmartPtr(other.get()) {}
    ~CNOI_SmartPtr() {
        if (p_) p_->Release();
    }
    CNOI_SmartPtr& operator=(CNOI_SmartPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }

    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    T* get() const { return p_; }
    bool IsNull() const { return p_ == nullptr; }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() { *this = CNOI_SmartPtr(); }
    bool operator==(const CNOI_SmartPtr& other) const { return p_ == other.p_; }
    bool operator!=(const CNOI_SmartPtr& other) const { return p_ != other.p_; }

private:
    T& deref() const {
        if (!p_) CNOI_ThrowNullReference(typeid(T).name());
        return *p_;
    }
    T* p_ = nullptr;
};

// The object as a T when it is one (IsKindOf), else an empty pointer.
template <class T, class U>
CNOI_SmartPtr<T> CNOI_DynamicCast(const CNOI_SmartPtr<U>& object) {
    if (object && object->IsKindOf(T::ExtractRuntimeClass())) return static_cast<T*>(object.get());
    return CNOI_SmartPtr<T>();
}

// CaptureState of a class whose state is its copy.
template <class T>
std::function<void()> CNOI_CaptureByCopy(const T* object) {
    if constexpr (std::is_abstract_v<T> || !std::is_copy_constructible_v<T> ||
                  !std::is_copy_assignable_v<T>) {
        return {};
    } else {
        auto saved = std::make_shared<T>(*object);
        CNOI_SmartPtr<T> target(const_cast<T*>(object));
        return [target, saved] { *target = *saved; };
    }
}

template <class T>
using CNOI_SmartPtrList = std::vector<CNOI_SmartPtr<T>>;

#define CNOI_DECLARE_RUNTIME_CLASS()                           \
public:                                                        \
    static const CNOI_RuntimeClass* ExtractRuntimeClass();     \
    const CNOI_RuntimeClass* GetRuntimeClass() const override; \
    std::function<void()> CaptureState() const override;

// ---- identity and geometry ----------------------------------------------------------------
class ALLPLANHOST_API CNOI_UUID {
public:
    explicit CNOI_UUID(uint32_t elementId = 0) : elementId_(elementId) {}
    uint32_t ElementId() const { return elementId_; }

private:
    uint32_t elementId_;
};

struct CNOI_Point {
    double x = 0.0, y = 0.0, z = 0.0;
};

// The outline of a model object.
class ALLPLANHOST_API CNOI_Geometry : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_Geometry> CreateObj();
    std::vector<CNOI_Point> points;
};

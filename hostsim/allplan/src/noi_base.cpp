#include "allplan/noi_base.h"

#include <exception>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/exception.hpp>

#include "allplan/hoststate.h"

namespace {
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }
}  // namespace

CNOI_AppException::CNOI_AppException(std::wstring message) : message_(std::move(message)) {}
CNOI_AppException::~CNOI_AppException() = default;
const wchar_t* CNOI_AppException::ExceptionName() const { return L"CNOI_AppException"; }

std::wstring CNOI_AppException::PrintReport() const {
    std::wstring report = std::wstring(ExceptionName()) + L": " + message_;
    if (!source_.empty()) report += L"\nSource: " + source_;
    return report;
}

CNOI_NullReferenceException::CNOI_NullReferenceException(std::wstring message)
    : CNOI_AppException(std::move(message)) {}
const wchar_t* CNOI_NullReferenceException::ExceptionName() const {
    return L"CNOI_NullReferenceException";
}

CNOI_AppForeignException::CNOI_AppForeignException() : CNOI_AppException(L"unknown exception") {}
CNOI_AppForeignException::CNOI_AppForeignException(const std::exception& error)
    : CNOI_AppException(L"std::exception: " + widen(error.what())) {}
CNOI_AppForeignException::CNOI_AppForeignException(CException* error)
    : CNOI_AppException(L"CException: " + (error ? error->text() : std::wstring())) {}
CNOI_AppForeignException::CNOI_AppForeignException(const _com_error& error)
    : CNOI_AppException(L"_com_error " + std::to_wstring(error.Error()) + L": " +
                        error.ErrorMessage()) {}
CNOI_AppForeignException::CNOI_AppForeignException(const boost::exception& error)
    : CNOI_AppException(L"boost::exception: " + widen(boost::diagnostic_information(error))) {}
const wchar_t* CNOI_AppForeignException::ExceptionName() const {
    return L"CNOI_AppForeignException";
}

void CNOI_ThrowNullReference(const char* typeName) {
    throw new CNOI_NullReferenceException(L"null reference to " + widen(typeName ? typeName : "?"));
}

bool CNOI_RuntimeClass::IsDerivedFrom(const CNOI_RuntimeClass* other) const {
    for (const CNOI_RuntimeClass* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

namespace {
std::atomic<long> liveObjects{0};
}  // namespace

CNOI_Object::CNOI_Object() { liveObjects.fetch_add(1, std::memory_order_relaxed); }
CNOI_Object::CNOI_Object(const CNOI_Object&) { liveObjects.fetch_add(1, std::memory_order_relaxed); }
CNOI_Object::~CNOI_Object() { liveObjects.fetch_sub(1, std::memory_order_relaxed); }

namespace allplanhost {
long LiveObjectCount() { return liveObjects.load(); }
}  // namespace allplanhost

const CNOI_RuntimeClass* CNOI_Object::ExtractRuntimeClass() {
    static const CNOI_RuntimeClass runtimeClass{L"CNOI_Object", nullptr};
    return &runtimeClass;
}
const CNOI_RuntimeClass* CNOI_Object::GetRuntimeClass() const { return ExtractRuntimeClass(); }
std::function<void()> CNOI_Object::CaptureState() const { return {}; }
void CNOI_Object::Changing() const { allplanhost::JournalChange(this); }
bool CNOI_Object::IsKindOf(const CNOI_RuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
std::wstring CNOI_Object::GetNOIClassName() const { return GetRuntimeClass()->name; }

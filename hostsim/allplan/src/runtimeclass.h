// Definition of a class's runtime class (host API sources only).
#pragma once

#define CNOI_WIDEN_(text) L##text
#define CNOI_WIDEN(text) CNOI_WIDEN_(text)

#define CNOI_IMPLEMENT_RUNTIME_CLASS(Class, Base)                                            \
    const CNOI_RuntimeClass* Class::ExtractRuntimeClass() {                                  \
        static const CNOI_RuntimeClass runtimeClass{CNOI_WIDEN(#Class),                      \
                                                    Base::ExtractRuntimeClass()};            \
        return &runtimeClass;                                                                \
    }                                                                                        \
    const CNOI_RuntimeClass* Class::GetRuntimeClass() const { return ExtractRuntimeClass(); } \
    std::function<void()> Class::CaptureState() const { return CNOI_CaptureByCopy(this); }

// CGdiObject: a GDI handle that the object deletes when it still holds it, and the base of
// CPen, CBrush, CFont, CBitmap and CRgn.
#pragma once

#include "afx/CObject.h"
#include "win16/gdi.h"

class CGdiObject : public CObject {
  public:
    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }

    HGDIOBJ m_hObject = 0;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* buffer) const {
        return ::GetObject(m_hObject, int16_t(size), buffer);
    }

  protected:
    // A temporary wrapper of type T for handle, valid until the application is next idle.
    template <class T> static T* TemporaryOf(HGDIOBJ handle);
    // The temporary wrapper of class cls for handle; make gives a new one of that class.
    static CGdiObject* TemporaryOf(HGDIOBJ handle, const CRuntimeClass* cls, CGdiObject* (*make)());
    bool m_bTemporary = false;

  public:
    static CRuntimeClass classCGdiObject;
    CRuntimeClass* GetRuntimeClass() const override { return &classCGdiObject; }
};

template <class T> T* CGdiObject::TemporaryOf(HGDIOBJ handle) {
    if (!handle)
        return nullptr;
    return static_cast<T*>(TemporaryOf(handle, &T::classOf, []() -> CGdiObject* { return new T; }));
}

// The wrapper classes: a run-time class each, so temporary wrappers of one handle stay apart
// by type.
#define AFX_GDI_WRAPPER(class_name, handle_type)                                                   \
  public:                                                                                          \
    static CRuntimeClass classOf;                                                                  \
    CRuntimeClass* GetRuntimeClass() const override {                                              \
        return &classOf;                                                                           \
    }                                                                                              \
    operator handle_type() const {                                                                 \
        return handle_type(m_hObject);                                                             \
    }                                                                                              \
    static class_name* FromHandle(handle_type handle) {                                            \
        return TemporaryOf<class_name>(HGDIOBJ(handle));                                           \
    }

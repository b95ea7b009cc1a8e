// The root class and the list of classes that can be created by name.
#include "afx/CObject.h"

#include <cstring>

namespace {

// Gives objects run-time type information. Links through m_pBaseClass answer IsKindOf, and a
// separate list through m_pNextClass, filled by AFX_CLASSINIT objects, lets FromName find a class
// by its name.
CRuntimeClass*& FirstClass() {
    static CRuntimeClass* first = nullptr;
    return first;
}

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    if (!className)
        return nullptr;
    for (CRuntimeClass* c = FirstClass(); c; c = c->m_pNextClass)
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    return nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass) {
    // New classes go to the front, so of two with the same name FromName finds the one registered
    // later.
    newClass->m_pNextClass = FirstClass();
    FirstClass() = newClass;
}

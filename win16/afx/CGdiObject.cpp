// CGdiObject: handle ownership and the table of temporary wrappers.
#include "afx/CGdiObject.h"
#include "afx_private.h"

#include <memory>
#include <vector>

// Holds one GDI handle per object and keeps a table of temporary wrappers, found again by handle
// and class, until the temp cleaners run. Attach and Detach move a handle in and out without
// deleting it.
CRuntimeClass CGdiObject::classCGdiObject = {"CGdiObject", nullptr, &CObject::classCObject,
                                             nullptr};

namespace {

std::vector<std::unique_ptr<CGdiObject>>& Temporary() {
    static std::vector<std::unique_ptr<CGdiObject>> table;
    return table;
}

} // namespace

void CGdiObject::KeepTemporary(CGdiObject* object) {
    static const bool registered = [] {
        AfxAddTempCleaner([] {
            // Temporary wrappers never delete the handle they show.
            for (auto& object : Temporary())
                object->Detach();
            Temporary().clear();
        });
        return true;
    }();
    (void)registered;
    // The table takes ownership, so the object must come from new and the caller must not delete
    // it.
    Temporary().emplace_back(object);
}

CGdiObject* CGdiObject::FindTemporary(HGDIOBJ handle, const CRuntimeClass* cls) {
    for (auto& object : Temporary())
        if (object->m_hObject == handle && object->GetRuntimeClass() == cls)
            return object.get();
    return nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object || m_hObject)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    const HGDIOBJ object = m_hObject;
    m_hObject = 0;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject || m_bTemporary)
        return FALSE;
    const BOOL ok = ::DeleteObject(m_hObject);
    // The handle is forgotten even when GDI refuses to delete it, so a second call returns FALSE.
    m_hObject = 0;
    return ok;
}

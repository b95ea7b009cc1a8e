// CGdiObject: handle ownership and the table of temporary wrappers.
#include "afx/CGdiObject.h"
#include "afx_private.h"

#include <utility>

// Holds one GDI handle per object and keeps a table of temporary wrappers, found again by handle
// and class, until the temp cleaners run. Attach and Detach move a handle in and out without
// deleting it.
CRuntimeClass CGdiObject::classCGdiObject = {"CGdiObject", nullptr, &CObject::classCObject,
                                             nullptr};

// Wrappers of one handle stay apart by type: a handle may be shown as a CGdiObject and a CPen.
CGdiObject* CGdiObject::TemporaryOf(HGDIOBJ handle, const CRuntimeClass* cls,
                                    CGdiObject* (*make)()) {
    // Temporary wrappers never delete the handle they show.
    static AfxTempMap<std::pair<HGDIOBJ, const CRuntimeClass*>, CGdiObject> temporary(true);
    return temporary.Find({handle, cls}, [&] {
        CGdiObject* object = make();
        object->m_hObject = handle;
        object->m_bTemporary = true;
        return object;
    });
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

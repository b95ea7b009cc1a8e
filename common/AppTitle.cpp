// The abnormal end: a system-modal report under the programs' title, then the framework's abort.
#include "common/AppTitle.h"

#include "afx/AfxFunctions.h"
#include "win16/menu.h"

namespace common {

void AbnormalEnd() {
    AfxAbort();
}

void ReportArrayError(const char* text) {
    MessageBox(0, text, kAppTitle, MB_OK | MB_SYSTEMMODAL | MB_ICONEXCLAMATION);
}

void ReportAndAbort(const char* text) {
    ReportArrayError(text);
    AbnormalEnd();
}

} // namespace common

/* Opens the job option editor on a new job from C, as a caller outside the project would. */
#include "optioneditor.h"

#include <stdio.h>

int main(void) {
    HGLOBAL record = _SHOWOPTIONDIALOG(0, 0, 0);
    printf("editor returned %u\n", (unsigned)record);
    return 0;
}

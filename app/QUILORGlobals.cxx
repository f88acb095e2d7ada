// QUILORGlobals: the process-wide directory texts and their copying.
#include "QUILORGlobals.h"

char g_cWorkingDirectory[1024];
char g_cInstallationDirectory[1024];

#ifndef QUILORGlobals_h
#define QUILORGlobals_h

// The process-wide directory texts that start-up fills once: the folder the
// program was started from, which the file browser opens at, and the folder
// of the running executable, where the engine is sought. Each holds at most
// 1023 characters and its terminator.
extern char g_cWorkingDirectory[1024];
extern char g_cInstallationDirectory[1024];

#endif

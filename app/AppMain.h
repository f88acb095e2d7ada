#ifndef AppMain_h
#define AppMain_h

// The life of the process outside the event loop: builds the interpreter,
// the application, the main window and the launcher panel, shows the About
// dialog, runs the event loop until the window is closed and tears down.
// Of the argument vector only entry 0, the running executable's full path,
// is used. Returns the exit code: 0 after a normal end, 1 when the
// interpreter cannot be created.
int AppMain(int argc, char *argv[]);

class vtkKWApplication;
class vtkKWQUILORGUI;
class vtkKWWindowBase;

// Makes the View actions of the panel's run controls (View results in the
// status bar, View in the log) open the result viewer of 'app', and puts
// "Open result..." at the top of the File menu of 'win', which asks for a
// segmentation or an image and opens a viewer on it. The View actions
// need the panel's Run to have made its controls first.
void ConnectResultViewer(vtkKWQUILORGUI *gui, vtkKWApplication *app, vtkKWWindowBase *win);

// Puts "Settings..." into the File menu of 'win', below "Open result...":
// it opens the Settings dialog for the engine beside the program and the
// study of the ID list selected in the panel's file browser (none when not
// exactly one file is selected).
void ConnectSettingsDialog(vtkKWQUILORGUI *gui, vtkKWApplication *app, vtkKWWindowBase *win);

#endif

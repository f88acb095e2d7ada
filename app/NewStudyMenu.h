// File > New study...: the window that builds a study from the user's
// images, and the selection of the new study's ID list in the panel.
#ifndef NewStudyMenu_h
#define NewStudyMenu_h

class vtkKWApplication;
class vtkKWQUILORGUI;
class vtkKWWindowBase;

// Puts "New study..." first in the File menu of win. The entry shows the
// New study window over win, made on first use; a study built there has
// its ID list selected in gui's file browser and its atlas count entered.
// The window goes with the interpreter.
void ConnectNewStudyDialog(vtkKWQUILORGUI *gui, vtkKWApplication *app, vtkKWWindowBase *win);

#endif

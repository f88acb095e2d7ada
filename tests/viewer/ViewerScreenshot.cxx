// viewer_screenshot <segmentation header> <png file> [--difference]
//
// Opens the result viewer on a segmentation, as the program does, and
// writes a PNG of its window (ImageMagick's import), for a person to look
// at; with --difference, with the differences from the truth shown. Run it
// on a display: scripts/with-xvfb.sh viewer_screenshot ...

#include "TkSession.h"
#include "vtkKWApplication.h"
#include "vtkKWSegmentationViewer.h"

#include <iostream>
#include <string>

int main(int argc, char **argv)
{
  const bool difference = argc == 4 && std::string(argv[3]) == "--difference";
  if (argc != 3 && !difference)
  {
    std::cerr << "Usage: viewer_screenshot <segmentation header> <png file> [--difference]\n";
    return 2;
  }
  Tcl_Interp *interp = StartTk("viewer_screenshot", std::cerr);
  if (!interp)
  {
    return 1;
  }
  vtkKWApplication *app = vtkKWApplication::New();
  EvalIn(interp, "wm withdraw .");
  vtkKWSegmentationViewer::Open(app, argv[1]);
  // Point at the middle of the axial view, so that the hover line shows.
  const std::string script =
    "update; after 300; update\n"
    "set v [lindex [vtkKWSegmentationViewer ListInstances] 0]\n"
    "set top [$v GetWidgetName]\n" +
    std::string(difference ? "$v SetShowDifference 1\n" : "") +
    "set view [[$v GetSliceView 0] GetWidgetName]\n"
    "event generate $view <Motion> -x [expr {[winfo width $view] / 2 - 60}] "
    "-y [expr {[winfo height $view] / 2 + 20}]\n"
    "update; after 300; update\n"
    "exec import -window root -crop [winfo width $top]x[winfo height $top]+[winfo rootx "
    "$top]+[winfo rooty $top] +repage {" +
    std::string(argv[2]) + "}\n";
  int status = 0;
  const std::string result = EvalIn(interp, script, &status);
  if (status != 0)
  {
    std::cerr << "viewer_screenshot: " << result << "\n";
  }
  app->Delete();
  StopTk(interp, true);
  return status == 0 ? 0 : 1;
}

// The progress gauge on a real Tk canvas: the bar's share of the width and
// the text follow the value, out-of-range values are held to 0..100, the
// bar follows a resize, and the script binding reaches the same methods.

#include "RootFrameEnvironment.h"
#include "TkSession.h"
#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkKWProgressGauge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Makes progress gauges under the shared Root and reads the drawn canvas items back from Tk: the
// right edge of the item tagged bar and the text of the item tagged value. SetValue holds values
// to 0..100 and then redraws both items. Resizing redraws the bar once events are processed. The
// last test builds a gauge entirely through Tcl and checks that it reaches the same methods.
vtkKWApplication *App = nullptr;
vtkKWFrame *Root = nullptr;

const ::testing::Environment *const Environment =
  ::testing::AddGlobalTestEnvironment(new RootFrameEnvironment("ProgressGaugeTest", App, Root));

std::string Tk(const std::vector<std::string> &words)
{
  return EvalWords(App, words);
}

// A shown gauge 'width' pixels wide.
vtkKWProgressGauge *MakeGauge(int width)
{
  vtkKWProgressGauge *gauge = vtkKWProgressGauge::New();
  gauge->SetParent(Root);
  gauge->Create();
  gauge->SetWidth(width);
  // Packed and events processed so the canvas has its real width before the bar is measured.
  Tk({ "pack", gauge->GetWidgetName(), "-side", "top", "-anchor", "nw" });
  App->ProcessPendingEvents();
  return gauge;
}

// The right edge of the bar, in canvas pixels.
double BarRight(vtkKWProgressGauge *gauge)
{
  // coords returns "x0 y0 x1 y1". If there is no bar, the stream reads nothing and 0 is returned.
  std::istringstream coords(Tk({ gauge->GetWidgetName(), "coords", "bar" }));
  double x0 = 0, y0 = 0, x1 = 0;
  coords >> x0 >> y0 >> x1;
  return x1;
}

std::string Text(vtkKWProgressGauge *gauge)
{
  return Tk({ gauge->GetWidgetName(), "itemcget", "value", "-text" });
}

TEST(ProgressGauge, BarAndTextFollowTheValue)
{
  vtkKWProgressGauge *gauge = MakeGauge(200); // 200 pixels between the borders
  EXPECT_EQ(Tk({ "winfo", "class", gauge->GetWidgetName() }), "Canvas");
  const struct
  {
    double Value;
    double Kept;
    double Right;
    const char *Text;
  } cases[] = {
    { 0, 0, 1, "" },
    { 25, 25, 51, "25%" },
    { 42.6, 42.6, 86, "43%" },
    { 100, 100, 201, "100%" },
    { 150, 100, 201, "100%" },
    { -5, 0, 1, "" },
    { std::numeric_limits<double>::quiet_NaN(), 0, 1, "" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Value);
    gauge->SetValue(c.Value);
    EXPECT_DOUBLE_EQ(gauge->GetValue(), c.Kept);
    EXPECT_DOUBLE_EQ(BarRight(gauge), c.Right);
    EXPECT_EQ(Text(gauge), c.Text);
  }
  gauge->Delete();
}

TEST(ProgressGauge, BarKeepsItsShareWhenTheGaugeIsResized)
{
  vtkKWProgressGauge *gauge = MakeGauge(100);
  gauge->SetValue(50);
  EXPECT_DOUBLE_EQ(BarRight(gauge), 51);
  // At 50 percent, a width of 300 moves the bar to 1 + 150 = 151 once the resize event is
  // processed.
  gauge->SetWidth(300);
  App->ProcessPendingEvents();
  EXPECT_DOUBLE_EQ(BarRight(gauge), 151);
  gauge->Delete();
}

TEST(ProgressGauge, ValueAndColourSetBeforeCreateAreDrawnByIt)
{
  vtkKWProgressGauge *gauge = vtkKWProgressGauge::New();
  gauge->SetValue(10);
  gauge->SetBarColor(1, 0, 0);
  // A component above 1 is ignored, so the red set on the previous line remains.
  gauge->SetBarColor(2, 0, 0); // out of range: kept as it was
  gauge->SetParent(Root);
  gauge->Create();
  EXPECT_EQ(Text(gauge), "10%");
  EXPECT_EQ(Tk({ gauge->GetWidgetName(), "itemcget", "bar", "-fill" }), "#ff0000");
  EXPECT_STREQ(gauge->GetBarColor(), "#ff0000");
  gauge->Delete();
}

TEST(ProgressGauge, ScriptBindingReachesTheGauge)
{
  const std::string script = "set g [vtkKWProgressGauge New]\n"
                             "$g SetParent [" +
                             std::string(Root->GetTclName()) +
                             " GetParent]\n"
                             "$g SetApplication " +
                             App->GetTclName() +
                             "\n"
                             "$g Create\n"
                             "$g SetValue 75.5\n"
                             "$g SetBarColor 0 1 0\n"
                             "set r [list [$g GetValue] [[$g GetWidgetName] itemcget value -text] "
                             "[$g GetBarColor] [$g GetClassName] [$g IsA vtkKWWidget]]\n"
                             "$g Delete\n"
                             "set r";
  // The script gives the gauge Root's parent and the application explicitly before Create. 75.5 is
  // shown as 76%, and green is reported as "#00ff00".
  EXPECT_EQ(Tk({ "eval", script }), "75.5 76% #00ff00 vtkKWProgressGauge 1");
}

} // namespace
